// A window of the tests' own to run panels and the colour chooser on, and
// the real input, screen waits, screenshots and CPU times the tests need.
#pragma once

#include "editor/shell/editor_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Painted a dark blue-grey all over, as a stage without a picture might be.
class DialogHostWindow : public EditorWindow {
public:
    int32_t handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void paint() override;
    int paints = 0;
};
extern DialogHostWindow* dialogHostWindow;

// Fonts, resources and a shown host window at (left, top) on the screen.
class DialogHost {
public:
    DialogHost(int32_t left, int32_t top, int32_t width, int32_t height);
    ~DialogHost();
    EditorWindow* window() { return window_; }
    HWND handle() const { return window_->window; }
    // The screen point of a client point.
    POINT screen(int32_t x, int32_t y) const;

private:
    DialogHostWindow* window_;
};

// Tests of one suite share one host window at (60, 60): Wine takes a while
// to take a window down.
template <int32_t Width, int32_t Height>
class HostedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared_ = new DialogHost(60, 60, Width, Height); }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    static DialogHost* shared_;
    DialogHost& host_ = *shared_;
};
template <int32_t Width, int32_t Height>
DialogHost* HostedTest<Width, Height>::shared_ = nullptr;

// Runs `program` with `arguments` (a Unix program of the machine Wine runs
// on) and waits for it; false when it could not be started.
bool runProgram(const std::string& program, const std::string& arguments);
// xdotool commands, one string.
bool xdotool(const std::string& arguments);
std::string at(POINT p);  // "x y" for xdotool

// Waits until the host's client pixel (x, y) shows `colour`; false after the timeout.
bool waitForPixel(HWND window, int32_t x, int32_t y, COLORREF colour, int timeoutMs = 10000);
COLORREF pixelOf(HWND window, int32_t x, int32_t y);

// The client area of `window` as a PNG in the build tree's artefacts folder.
bool screenshot(HWND window, const std::string& name);

// User and kernel time of this process in milliseconds.
double processCpuMs();

// Runs `input` on a helper thread while `modal` runs on this one. When the
// modal call is still running 8 seconds after the input, Escape is posted to
// `window` and the answer is `stuck` (the test fails rather than hangs).
template <typename Modal>
auto withInput(HWND window, std::function<void()> input, Modal modal, bool& stuck) -> decltype(modal()) {
    std::atomic<bool> done(false);
    stuck = false;
    std::thread helper([&] {
        input();
        for (int i = 0; i < 400 && !done; ++i) Sleep(20);
        if (!done) {
            stuck = true;
            PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    });
    auto result = modal();
    done = true;
    helper.join();
    return result;
}
