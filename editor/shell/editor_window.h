// The base of the editor's windows: one Win32 window with a window class of
// its own, and the two operations every window overrides.
#pragma once

#include "base/geometry.h"

#include <windows.h>

#include <cstdint>

// Style flags of create().
enum WindowStyleFlag : uint32_t {
    WindowBorder = 0x1,
    WindowPopup = 0x2,
    WindowHorizontalScroll = 0x20,
    WindowVerticalScroll = 0x40,
    // Captioned and sizable, without a minimize box.
    WindowFrame = 0x100,
};

// ShowBeside: shown without taking the keyboard from the window that has it.
enum WindowShowMode { ShowNormal = 1, ShowMaximized = 2, ShowBeside = 3 };

class EditorWindow {
public:
    EditorWindow();
    // Leaves the registry, destroys the window and removes its class.
    virtual ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Every message of the window; the answer is not used by the window
    // procedures, which always finish with default processing.
    virtual int32_t handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void paint();

    // Registers a "Win" + number class and creates the window, size 0, hidden,
    // owned by `ownerWindow` (null for a top-level window). The owner is set
    // first, so that a window can place itself against it while being built.
    bool create(EditorWindow* ownerWindow, uint32_t styleFlags, WNDPROC procedure);
    bool moveTo(const Rect& r, bool repaint);
    bool moveTo(int32_t left, int32_t top, int32_t right, int32_t bottom, bool repaint);
    // Sets both bars' ranges and pages and moves both thumbs to 0.
    void setScrollRanges(int32_t horizontalMaximum, int32_t verticalMaximum,
                         int32_t horizontalPage, int32_t verticalPage, bool redraw);
    // WM_HSCROLL / WM_VSCROLL handling: moves the bar by the code, then paints.
    void scroll(UINT message, int32_t code, int32_t lineStep);
    void showWindow(int32_t mode);
    void showScrollBars(bool horizontal, bool vertical);
    void setHorizontalScrollPosition(int32_t position, bool redraw);
    int32_t horizontalScrollPosition() const;
    int32_t verticalScrollPosition() const;
    bool setTitle(const char* text);
    bool clientRect(Rect& r) const;
    bool windowRect(Rect& r) const;

    HWND window;
    EditorWindow* owner;
    char className[16];
};

// The body of every editor window procedure: the object the window's global
// pointer holds, if any, sees the message when it is that object's window;
// default processing always follows and gives the answer (so WM_CLOSE from
// the close box still destroys). Once the window is gone the object forgets
// its handle and leaves the registry, so that nothing reaches it any more.
LRESULT forwardWindowMessage(EditorWindow* target, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam);

// After WM_NCDESTROY: the object no longer names the destroyed window.
void forgetDestroyedWindow(EditorWindow& target);

// A window procedure for a class reached through the global `pointer`:
//   create(parent, flags, editorWindowProcedure<MainWindow, mainWindow>)
template <typename Window, Window*& pointer>
LRESULT CALLBACK editorWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return forwardWindowMessage(pointer, window, message, wParam, lParam);
}

int32_t menuBarHeight();
int32_t captionHeight();
int32_t horizontalScrollArrowWidth();
// SetWindowOrgEx on the current drawing context.
void setWindowOrigin(int32_t x, int32_t y);
