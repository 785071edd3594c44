// Helpers of the editor shell's tests: resources from the test program
// itself, a window class with its own global pointer, and a helper thread
// that finds and answers a modal dialog.
#pragma once

#include "editor/shell/editor_window.h"

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// Points the library's module handle at the test program, which links the resources.
void useOwnResources();

// A window that counts its paints and, with scrollStep set, scrolls on
// WM_HSCROLL / WM_VSCROLL as the stage and the timeline do.
class TestWindow : public EditorWindow {
public:
    TestWindow();
    ~TestWindow() override;
    int32_t handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override { ++paints; }

    int paints = 0;
    int messages = 0;
    int32_t scrollStep = 0;
    UINT lastMessage = 0;
    WPARAM lastWParam = 0;
    LPARAM lastLParam = 0;
    int thumbTracks = 0;
    int32_t lastTrackPosition = -1;
};
extern TestWindow* testWindow;
WNDPROC testWindowProcedure();

// Dispatches the messages waiting for this thread.
void pumpMessages();

// A top-level dialog of this process, "#32770", whose title is `title` or,
// with an empty title, one of whose static items reads `text`; null after
// the timeout.
HWND findDialog(const std::string& title, const std::string& text, int timeoutMs = 15000);
std::string itemText(HWND dialog, int item);

// Starts a program of the machine Wine runs on ("/usr/bin/…" and its
// arguments), waiting for it as far as Wine lets one; false when it could not
// be started.
bool runUnixCommandLine(const std::string& commandLine);
// Starts xdotool (a program of the machine Wine runs on) with `arguments`
// and waits for it as far as Wine lets one wait for a Unix process; false
// when it could not be started. Tests check the effect of its events.
bool runXdotool(const std::string& arguments);
// The X window behind a top-level window under Wine, 0 when unknown.
unsigned long xWindowOf(HWND window);

// Runs `answer` on the found dialog from a helper thread while the test
// thread sits in the modal call.
class DialogAnswer {
public:
    DialogAnswer(std::string title, std::string text, std::function<void(HWND)> answer);
    ~DialogAnswer();
    bool found() const { return dialog_ != nullptr; }
    void join();

private:
    std::thread thread_;
    HWND dialog_ = nullptr;
};
