/*
 * Puts up a window for the tests and drives it from outside with programs of the Unix machine
 * under Wine. DialogHost creates and shows the window and pumps messages for a moment; screen()
 * and at() then turn client points into text for xdotool(). That goes through runProgram(), which
 * blocks until a mark file appears or time runs out. What the window shows is read back by
 * pixelOf(), which waitForPixel() repeats, or saved by screenshot(). The global dialogHostWindow
 * ties the window procedure to the object, so one host is in use at a time.
 */
#include "tests/editor/dialogs/dialog_test_host.h"

#include "editor/shell/drawing.h"
#include "editor/shell/fonts.h"
#include "platform/win32/module_handle.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

DialogHostWindow* dialogHostWindow = nullptr;

namespace {
const COLORREF kHostColour = RGB(40, 52, 64);
}

int32_t DialogHostWindow::handleMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_PAINT) paint();
    return 1;
}

void DialogHostWindow::paint() {
    ++paints;
    HDC dc = GetDC(window);
    HDC previous = getCurrentDC();
    // fillRect draws on the current DC, so this window's DC stands in for the fill and the
    // previous one is put back afterwards for any drawing that was under way.
    setCurrentDC(dc);
    Rect r;
    if (clientRect(r)) fillRect(kHostColour, Rect{r.left, r.top, r.right + 1, r.bottom + 1});
    setCurrentDC(previous);
    ReleaseDC(window, dc);
}

DialogHost::DialogHost(int32_t left, int32_t top, int32_t width, int32_t height) {
    moduleHandle = GetModuleHandleA(nullptr);
    if (editorFonts[FontStatus] == nullptr) createEditorFonts();
    window_ = new DialogHostWindow();
    // The pointer stays null until create() has returned, so messages sent during creation do not
    // reach the object.
    dialogHostWindow = nullptr;
    window_->create(nullptr, WindowBorder | WindowPopup,
                    editorWindowProcedure<DialogHostWindow, dialogHostWindow>);
    dialogHostWindow = window_;
    window_->moveTo(left, top, left + width, top + height, true);
    window_->showWindow(ShowNormal);
    SetForegroundWindow(window_->window);
    SetFocus(window_->window);
    UpdateWindow(window_->window);
    MSG m;
    // About 200 ms of pumping (20 rounds of 10 ms) lets showing, focus and painting settle before
    // a test sends input.
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        Sleep(10);
    }
}

DialogHost::~DialogHost() {
    // Cleared first, so that a message arriving during the delete does not find an object half
    // destroyed.
    dialogHostWindow = nullptr;
    delete window_;
}

POINT DialogHost::screen(int32_t x, int32_t y) const {
    POINT p = {x, y};
    ClientToScreen(window_->window, &p);
    return p;
}

bool runProgram(const std::string& program, const std::string& arguments) {
    // Wine cannot wait for a Unix process: the shell leaves a mark when it is done.
    static int runs = 0;
    // Process id and counter make each mark's name new, so an earlier run's mark cannot end the
    // wait early. Wine shows the Unix root as drive Z:.
    const std::string mark = "/tmp/qv_dialog_test_" + std::to_string(GetCurrentProcessId()) + "_" +
                             std::to_string(++runs);
    const std::string markOnWindows = "Z:" + mark;
    // The semicolon writes the mark even when the program fails, so true means finished, not
    // successful. The command sits in double quotes, so the arguments must hold none.
    std::string command = "/bin/sh -c \"" + program + " " + arguments + "; echo > " + mark + "\"";
    if (WinExec(command.c_str(), SW_HIDE) <= 31) return false;
    auto start = std::chrono::steady_clock::now();
    while (GetFileAttributesA(markOnWindows.c_str()) == INVALID_FILE_ATTRIBUTES) {
        auto waited = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() > 20000) return false;
        Sleep(10);
    }
    DeleteFileA(markOnWindows.c_str());
    return true;
}

bool xdotool(const std::string& arguments) {
    return runProgram("/usr/bin/xdotool", arguments);
}

std::string at(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

COLORREF pixelOf(HWND window, int32_t x, int32_t y) {
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

bool waitForPixel(HWND window, int32_t x, int32_t y, COLORREF colour, int timeoutMs) {
    auto start = std::chrono::steady_clock::now();
    while (pixelOf(window, x, y) != colour) {
        auto waited = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() > timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

bool screenshot(HWND window, const std::string& name) {
    const char* build = std::getenv("QV_BUILD_DIR");
    if (build == nullptr) return false;
    std::string folder = std::string(build) + "/artefacts";
    if (!runProgram("/bin/mkdir", "-p " + folder)) return false;
    RECT client;
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    // Width x height + left + top: a 520 by 420 client area with its corner at (61, 61) gives
    // 520x420+61+61.
    std::string crop = std::to_string(client.right) + "x" + std::to_string(client.bottom) + "+" +
                       std::to_string(origin.x) + "+" + std::to_string(origin.y);
    return runProgram("/usr/bin/import", "-window root -crop " + crop + " " + folder + "/" + name);
}

double processCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    auto ms = [](const FILETIME& t) {
        ULARGE_INTEGER v;
        v.LowPart = t.dwLowDateTime;
        v.HighPart = t.dwHighDateTime;
        // A FILETIME counts units of 100 ns, 10000 to the millisecond.
        return static_cast<double>(v.QuadPart) / 10000.0;
    };
    return ms(kernel) + ms(user);
}
