/*
 * Runs the real editor inside the test process and lets a second thread play its user. The
 * settings file is saved and replaced first, then an instance gets its clip and data, and
 * RunEditor blocks the calling thread while the helper finds the window and hands it to the test's
 * driver. Input goes through xdotool or SendInput after the window has been given the focus; work
 * on the editor's state is sent to its own thread through a replaced window procedure. The saved
 * settings come back when the program ends.
 */
#include "tests/editor/main/editor_session.h"

#include "host/avx/avx_host.h"
#include "platform/platform.h"
#include "platform/win32/module_handle.h"
#include "plugin/editor_entry.h"
#include "show/settings.h"
#include "tests/editor/shell_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A frame whose pixels tell its number.
int32_t clipFrame(void*, int32_t frame, int32_t, void* pixels, int32_t width, int32_t height) {
    uint8_t* p = static_cast<uint8_t*>(pixels);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, p += 4) {
            // Values wrap at 256: frame 40 puts 280 - 256 = 24 in the third byte.
            p[0] = static_cast<uint8_t>(x + frame);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(frame * 7);
            p[3] = 255;
        }
    return 1;
}

struct WindowSearch {
    HWND found;
};

BOOL CALLBACK matchMain(HWND window, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    // The process check passes over an editor opened by another program, and comparing just 22
    // characters, the length of the name, lets a title with more text after it match; FALSE then
    // ends the enumeration.
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        std::strncmp(title, "Brindlecot Quorvantile", 22) == 0) {
        reinterpret_cast<WindowSearch*>(data)->found = window;
        return FALSE;
    }
    return TRUE;
}

// Every program of the build tree shares the Wine prefix's settings file: the
// editor tests put back what they found there when they end, so that a render
// test run after them sees the stage it expects.
struct SettingsKeeper {
    std::string path;
    std::string saved;
    bool existed = false;
    bool taken = false;

    void take(const char* settingsPath) {
        // A later call would read the tests' own settings as the ones found, so the first one
        // counts alone.
        if (taken) return;
        taken = true;
        path = settingsPath;
        std::FILE* f = std::fopen(settingsPath, "rb");
        if (!f) return;
        existed = true;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) saved.append(buffer, n);
        std::fclose(f);
    }
    // A file that was not there before is removed rather than left empty. This runs when static
    // objects are destroyed, so the restoring depends on a normal exit.
    ~SettingsKeeper() {
        if (!taken) return;
        if (!existed) {
            std::remove(path.c_str());
            return;
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        std::fwrite(saved.data(), 1, saved.size(), f);
        std::fclose(f);
    }
};
SettingsKeeper settingsKeeper;

std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

}  // namespace

void prepareLibrary(const std::string& settings) {
    moduleHandle = GetModuleHandleA(nullptr);
    windowsSixOrLater = PlatformWindowsMajorVersion() >= 6;
    std::snprintf(effectName, sizeof effectName, "Quorvantile");
    dataFolder[0] = '\0';
    char path[SettingsPathSize];
    SettingsPath(path);
    // The keeper reads the file before the fopen below, whose "wb" mode empties it.
    settingsKeeper.take(path);
    std::FILE* f = std::fopen(path, "wb");
    if (f) {
        std::fwrite(settings.data(), 1, settings.size(), f);
        std::fclose(f);
    }
}

HWND findMainWindow(int timeoutMs) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        WindowSearch search = {nullptr};
        // The search comes before the clock, so even a timeout of 0 looks once.
        EnumWindows(matchMain, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs)) return nullptr;
        Sleep(50);
    }
}

void prepareInstance(SessionInstance& instance, const std::vector<uint8_t>* data) {
    avxHostCallFacts facts = {1, 0, 0, 29.97, ClipFrames, 0};
    avxHostSetCallFacts(&instance, &facts);
    avxHostSetFrameSource(&instance, clipFrame, nullptr, ClipWidth, ClipHeight);
    if (data) avxHostSetInstanceData(&instance, data->data(), static_cast<int32_t>(data->size()));
}

std::vector<uint8_t> instanceData(const avxInstance_v1& instance) {
    int32_t size = 0;
    const uint8_t* data = static_cast<const uint8_t*>(avxHostGetInstanceData(&instance, &size));
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

// RunEditor stays on the calling thread and returns when the editor closes, so the helper starts
// first. The flags the helper writes are read after join, which is why they need no lock; the same
// holds for what a driver captures and its test reads afterwards.
int32_t runEditorSession(avxInstance_v1& instance, const std::function<void(HWND)>& driver, bool* found) {
    bool appeared = false, fallback = false;
    std::thread helper([&] {
        HWND window = findMainWindow();
        appeared = window != nullptr;
        if (window) driver(window);
        // 300 turns of 50 ms make the 15 s.
        for (int i = 0; i < 300 && window && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(50);
        if (window && IsWindow(window) && IsWindowVisible(window)) {
            // The driver's input did not close the editor: a lost key must not pass.
            fallback = true;
            // 2002 is the menu's quit without applying, so a stuck session stores nothing.
            PostMessageA(window, WM_COMMAND, 2002, 0);
        }
    });
    // The bounds are inclusive: 320 by 240 ends at 319 and 239.
    const avxBounds bounds = {0, 0, ClipWidth - 1, ClipHeight - 1};
    int32_t result = RunEditor(&instance, &bounds);
    helper.join();
    if (found) *found = appeared;
    if (fallback) ADD_FAILURE() << "the editor was still open 15 s after the driver; it was quit for it";
    return result;
}

bool runUnixProgram(const std::string& commandLine) { return runUnixCommandLine(commandLine); }

namespace {

// Whether the editor's thread has the keyboard focus on `window` or one of
// its controls (a dialog's button or field).
bool hasKeyboardFocus(HWND window, DWORD thread) {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is set; it is used because GetFocus tells a thread
    // only about its own focus, and this runs on the helper.
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info)) return false;
    return info.hwndFocus == window || (info.hwndFocus && IsChild(window, info.hwndFocus));
}

const UINT RunHereMessage = WM_APP + 0x2F1;
WNDPROC mainProcedure = nullptr;

LRESULT CALLBACK runningProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RunHereMessage) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 1;
    }
    return CallWindowProcA(mainProcedure, window, message, wParam, lParam);
}

}  // namespace

void runInEditor(HWND mainWindow, const std::function<void()>& work) {
    // Sent messages reach the window procedure from any loop of its thread,
    // the editor's, a panel's or a message box's; the editor's own procedure
    // gets every other message as before.
    const LONG_PTR ours = reinterpret_cast<LONG_PTR>(runningProcedure);
    // Replacing the procedure twice would save runningProcedure as its own successor and recurse
    // without end. A new opening has a new window, whose procedure is saved afresh.
    if (GetWindowLongPtrA(mainWindow, GWLP_WNDPROC) != ours)
        mainProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(mainWindow, GWLP_WNDPROC, ours));
    // SendMessageA returns after the work has run, so a pointer to the caller's function stays
    // valid.
    SendMessageA(mainWindow, RunHereMessage, 0, reinterpret_cast<LPARAM>(&work));
}

namespace {

bool focusFor(HWND window) {
    // Keys typed before Wine has made the window its foreground one are lost:
    // focus it, wait until Wine agrees, then type.
    const std::string x = std::to_string(xWindowOf(window));
    if (!runXdotool("windowfocus --sync " + x)) return false;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // Up to 5 s, asking for the focus again about once a second (turns 39, 79 and so on). Running
    // out of turns still answers true; false means that the first xdotool command failed.
    for (int i = 0; i < 200 && !hasKeyboardFocus(window, thread); ++i) {
        if (i % 40 == 39) runXdotool("windowfocus " + x);
        Sleep(25);
    }
    return true;
}

}  // namespace

bool sendInput(HWND window, const std::string& commands) {
    return focusFor(window) && runXdotool("sleep 0.2 " + commands);
}

bool sendKeys(HWND window, const std::string& keys) { return sendInput(window, "key --clearmodifiers " + keys); }

bool sendVirtualKey(HWND window, WORD key) {
    if (!focusFor(window)) return false;
    INPUT strokes[2] = {};
    for (INPUT& stroke : strokes) {
        stroke.type = INPUT_KEYBOARD;
        stroke.ki.wVk = key;
        stroke.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    }
    // The first stroke stays a press, the second becomes the release.
    strokes[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, strokes, sizeof(INPUT)) == 2;
}

std::string artefactsFolder() {
    std::string folder = environment("QV_BUILD_DIR", ".") + "/artefacts";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string sourceFolder() { return environment("QV_SOURCE_DIR", "."); }

std::string runAndCapture(const std::string& commandLine) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process);
    // Our copy of the write end has to close before the reading, or ReadFile would wait for ever
    // after the child had ended. Reading comes before the wait because a child blocked on a full
    // pipe would never finish.
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &n, nullptr) && n > 0) output.append(chunk, n);
        WaitForSingleObject(process.hProcess, 20000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return output;
}

std::string menuItemText(HMENU menu, UINT id) {
    char text[300] = "";
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}
