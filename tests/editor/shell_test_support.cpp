/*
 * Supplies shell tests with a message-recording window, a search for dialogs on screen, a thread
 * that answers a modal dialog, and launchers for Unix programs under Wine. findDialog polls the
 * top-level windows through matchDialog, which turns to matchStatic when only a text is given;
 * both callbacks report through one Search record. DialogAnswer runs that search on its own thread
 * while the test thread is blocked in the modal call, then cancels whatever dialogs are still
 * open.
 */
#include "tests/editor/shell_test_support.h"

#include "platform/win32/module_handle.h"

#include <chrono>
#include <cstdio>
#include <vector>

TestWindow* testWindow = nullptr;

void useOwnResources() { moduleHandle = GetModuleHandleA(nullptr); }

TestWindow::TestWindow() {}

TestWindow::~TestWindow() {
    // Only the instance the global points at clears it, so destroying another TestWindow leaves
    // the pointer alone.
    if (testWindow == this) testWindow = nullptr;
}

int32_t TestWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    ++messages;
    lastMessage = message;
    lastWParam = wParam;
    lastLParam = lParam;
    // With scrollStep at 0 the message is recorded but nothing scrolls.
    if (scrollStep && (message == WM_HSCROLL || message == WM_VSCROLL)) {
        if (LOWORD(wParam) == SB_THUMBTRACK) {
            ++thumbTracks;
            // The cast keeps the sign of the 16-bit position: 0xFFFF is stored as -1, not 65535.
            lastTrackPosition = static_cast<int16_t>(HIWORD(wParam));
        }
        scroll(message, LOWORD(wParam), scrollStep);
    }
    return 1;
}

WNDPROC testWindowProcedure() { return editorWindowProcedure<TestWindow, testWindow>; }

void pumpMessages() {
    MSG m;
    // PeekMessageA returns at once on an empty queue, so this loop ends where GetMessage would
    // wait.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

std::string itemText(HWND dialog, int item) {
    // Stays empty when the dialog has no such item; longer texts are cut to 511 characters.
    char text[512] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

namespace {

struct Search {
    std::string title;
    std::string text;
    HWND found;
};

BOOL CALLBACK matchStatic(HWND child, LPARAM data) {
    Search* search = reinterpret_cast<Search*>(data);
    char name[32] = "", text[512] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, "Static") != 0) return TRUE;
    GetWindowTextA(child, text, sizeof text);
    if (search->text == text) {
        search->found = GetParent(child);
        // FALSE ends the enumeration, so the first matching static wins.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK matchDialog(HWND window, LPARAM data) {
    Search* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32] = "", title[512] = "";
    GetClassNameA(window, name, sizeof name);
    if (process != GetCurrentProcessId() || std::string(name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    GetWindowTextA(window, title, sizeof title);
    if (!search->title.empty()) {
        // A title decides alone; the text is compared only when the title is empty.
        if (search->title == title) search->found = window;
    } else {
        EnumChildWindows(window, matchStatic, data);
    }
    return search->found ? FALSE : TRUE;
}

BOOL CALLBACK cancelDialog(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32] = "", title[256] = "";
    GetClassNameA(window, name, sizeof name);
    if (process == GetCurrentProcessId() && std::string(name) == "#32770" && IsWindowVisible(window)) {
        GetWindowTextA(window, title, sizeof title);
        std::fprintf(stderr, "closing an unexpected dialog titled \"%s\"\n", title);
        // Posted, not sent, so the helper thread does not wait for the dialog to handle it.
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

}  // namespace

HWND findDialog(const std::string& title, const std::string& text, int timeoutMs) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The search comes before the time check, so even a timeout of 0 looks once.
        Search search{title, text, nullptr};
        EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        auto waited = std::chrono::steady_clock::now() - start;
        if (std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() > timeoutMs)
            return nullptr;
        Sleep(50);
    }
}

// The thread has its own copies of the arguments but writes to this object, so the object must
// outlive it. Call join() before relying on found().
DialogAnswer::DialogAnswer(std::string title, std::string text, std::function<void(HWND)> answer)
    : thread_([this, title, text, answer] {
          dialog_ = findDialog(title, text);
          if (dialog_) {
              answer(dialog_);
              // Waits up to 200 x 50 ms, 10 seconds, for the answered dialog to close before the
              // clean-up below would cancel it.
              for (int i = 0; i < 200 && IsWindow(dialog_); ++i) Sleep(50);
          }
          // Whatever is still open (an unexpected message, or the dialog itself
          // when it was not found) is cancelled, so the test fails, not hangs.
          EnumWindows(cancelDialog, 0);
      }) {}

// Destroying a std::thread that is still joinable ends the program, hence the join here.
DialogAnswer::~DialogAnswer() { join(); }

void DialogAnswer::join() {
    if (thread_.joinable()) thread_.join();
}

bool runUnixCommandLine(const std::string& commandLine) {
    // CreateProcessA takes a writable, zero-terminated command line, which c_str() does not offer.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    // For a Unix program Wine gives no process handle, and the thread
    // "handle" it leaves is no handle of ours: closing it could close any
    // (once it was this program's standard output). Only real ones are waited
    // for and closed.
    if (process.hProcess) {
        // The result of the wait is not looked at: a program still running after 15 seconds also
        // counts as started.
        WaitForSingleObject(process.hProcess, 15000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}

bool runXdotool(const std::string& arguments) { return runUnixCommandLine("/usr/bin/xdotool " + arguments); }

unsigned long xWindowOf(HWND window) {
    // Wine keeps the X window of a top-level window in this property.
    return static_cast<unsigned long>(
        reinterpret_cast<ULONG_PTR>(GetPropA(window, "__wine_x11_whole_window")));
}
