// What the panel and the colour chooser share of their private loops: the
// next message, its pointer position, the keys that end them, paints, and
// drawing on the host window's device context.
#pragma once

#include <windows.h>

#include <cstdint>

class EditorWindow;

struct PanelMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT point;

    // Client coordinates, signed: a captured drag may leave the window.
    int32_t x() const { return static_cast<int16_t>(LOWORD(lParam)); }
    int32_t y() const { return static_cast<int16_t>(HIWORD(lParam)); }
    // A double click of the left button is a press as well.
    bool isLeftPress() const { return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK; }
    bool isKey(WPARAM key) const {
        return (message == WM_KEYDOWN || message == WM_CHAR) && wParam == key;
    }
};

// Waits for the next message of the thread, skipping quit messages; false
// when the queue itself fails, which ends the loop.
bool nextPanelMessage(PanelMessage& m);

// A paint message seen by a loop that dispatches nothing: the host's is
// validated (the loop redraws its own pixels when this answers true), other
// windows paint themselves. Either way the window is no longer invalid, so
// the queue does not hand the paint back forever.
bool hostNeedsRedraw(const PanelMessage& m, HWND host);

void dispatchPanelMessage(const PanelMessage& m);

// The host's device context as the current drawing context, with a font and
// a transparent background; release() restores what was current before.
class HostCanvas {
public:
    HostCanvas(HWND host, HFONT font);
    ~HostCanvas();
    HostCanvas(const HostCanvas&) = delete;
    HostCanvas& operator=(const HostCanvas&) = delete;
    void acquire();
    void release();
    bool ready() const { return dc_ != nullptr; }

private:
    HWND host_;
    HFONT font_;
    HDC dc_ = nullptr;
    HDC previous_ = nullptr;
};
