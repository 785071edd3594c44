/*
 * Wraps Win32 calls for message loops, mouse capture, timing and a few small services. A loop
 * takes a message apart with peekMessage or getMessage, may look at the pieces, and hands them to
 * dispatchMessage, which puts them together again.
 */
#include "editor/shell/system_services.h"

#include "editor/shell/editor_window.h"

#include <shellapi.h>

namespace {

void unpack(const MSG& m, HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam,
            DWORD* time, POINT* point) {
    window = m.hwnd;
    message = m.message;
    wParam = m.wParam;
    lParam = m.lParam;
    if (time) *time = m.time;
    if (point) *point = m.pt;
}

}  // namespace

bool peekMessage(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam, DWORD* time,
                 POINT* point) {
    MSG m;
    // With an empty queue this returns at once and leaves the caller's variables untouched.
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) return false;
    unpack(m, window, message, wParam, lParam, time, point);
    return true;
}

bool getMessage(HWND& window, UINT& message, WPARAM& wParam, LPARAM& lParam, DWORD* time,
                POINT* point) {
    MSG m = {};
    // -1 (an error) is not a message either; it counts like WM_QUIT.
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    // The pieces are filled in for WM_QUIT too, so the caller can still read its exit code from
    // wParam.
    unpack(m, window, message, wParam, lParam, time, point);
    return got > 0;
}

void dispatchMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time,
                     POINT point) {
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = time;
    m.pt = point;
    // Characters made from key presses are posted to the queue, so they arrive as separate
    // messages in a later round of the loop.
    TranslateMessage(&m);
    DispatchMessageA(&m);
}

void captureMouse(HWND window) { SetCapture(window); }

void releaseMouse() { ReleaseCapture(); }

// The count wraps to 0 after about 49.7 days; unsigned differences stay right across one wrap.
uint32_t tickCount() { return GetTickCount(); }

int64_t perfFrequency() {
    // Never 0: tick counts are divided by it.
    LARGE_INTEGER value;
    return QueryPerformanceFrequency(&value) && value.QuadPart > 0 ? value.QuadPart : 1;
}

int64_t perfCounter() {
    LARGE_INTEGER value;
    return QueryPerformanceCounter(&value) ? value.QuadPart : 0;
}

void beep(uint32_t type) { MessageBeep(type); }

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageA(window, message, wParam, lParam) != 0;
}

void deleteObject(HGDIOBJ object) { DeleteObject(object); }

void openHelpFile(EditorWindow* window, const char* path) {
    ShellExecuteA(window ? window->window : nullptr, "open", path, nullptr, nullptr,
                  SW_SHOWNORMAL);
}
