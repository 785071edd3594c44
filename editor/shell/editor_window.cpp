/*
 * Creates, moves, scrolls and destroys one native window per object and routes the window's
 * messages to that object. create registers a class, makes the window and enters it in
 * windowRegistry; from then on forwardWindowMessage hands messages to handleMessage before default
 * processing. The window handle is the shared state: it is null before creation and after
 * WM_NCDESTROY, and messages are matched to the object by comparing it. The class outlives the
 * window and is removed in the destructor.
 */
#include "editor/shell/editor_window.h"

#include "editor/shell/drawing.h"
#include "editor/shell/window_registry.h"
#include "platform/win32/module_handle.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct StyleBits {
    uint32_t flag;
    DWORD style;
};

const StyleBits kStyleBits[] = {
    {WindowBorder, WS_BORDER},
    {WindowPopup, WS_POPUP},
    {WindowHorizontalScroll, WS_HSCROLL},
    {WindowVerticalScroll, WS_VSCROLL},
    {WindowFrame, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX},
};

// Names are drawn at random; a name that a live class of this module
// already has is drawn again, so every live window gets a class of its own.
const int kNameAttempts = 32;

// False once 32 draws have all hit names in use; create then fails without registering anything. A
// name is at most "Win", ten digits and the terminator, 14 characters, which fits className's 16.
bool chooseClassName(char* name, size_t capacity) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::snprintf(name, capacity, "Win%ld", static_cast<long>(std::rand()));
        WNDCLASSEXA existing;
        existing.cbSize = sizeof existing;
        if (!GetClassInfoExA(moduleHandle, name, &existing)) return true;
    }
    return false;
}

int32_t scrollPosition(HWND window, int bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(window, bar, &info)) return 0;
    return info.nPos;
}

}  // namespace

EditorWindow::EditorWindow() : window(nullptr), owner(nullptr), className{} {}

EditorWindow::~EditorWindow() {
    // Messages sent while the window is torn down reach the base operations:
    // a derived part no longer exists once this destructor runs.
    if (window) {
        windowRegistry.unregisterWindow(window);
        DestroyWindow(window);
        window = nullptr;
    }
    // This comes after DestroyWindow, since Windows refuses to remove a class that still has a
    // window. The name is empty unless create registered a class.
    if (className[0]) UnregisterClassA(className, moduleHandle);
}

int32_t EditorWindow::handleMessage(UINT, WPARAM, LPARAM) { return 1; }

void EditorWindow::paint() {}

bool EditorWindow::create(EditorWindow* ownerWindow, uint32_t styleFlags, WNDPROC procedure) {
    owner = ownerWindow;
    HWND parent = ownerWindow ? ownerWindow->window : nullptr;
    DWORD style = 0;
    for (const StyleBits& bits : kStyleBits)
        if (styleFlags & bits.flag) style |= bits.style;

    char name[sizeof className];
    if (!chooseClassName(name, sizeof name)) return false;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = moduleHandle;
    windowClass.hIcon = LoadIconA(moduleHandle, MAKEINTRESOURCEA(IDI_EDITOR));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (!RegisterClassExA(&windowClass)) return false;
    // Stored only once registration has succeeded, so the destructor does not try to remove a
    // class that was never registered. If creating the window fails below, the class is still
    // removed there.
    std::snprintf(className, sizeof className, "%s", name);

    // The handle stays null during CreateWindowExA, so messages sent while the window is being
    // built match no object and get default processing only.
    window = nullptr;
    HWND created = CreateWindowExA(0, className, "", style, 0, 0, 0, 0, parent, nullptr,
                                   moduleHandle, nullptr);
    if (created == nullptr) return false;
    window = created;
    windowRegistry.registerWindow(window);
    return true;
}

bool EditorWindow::moveTo(const Rect& r, bool repaint) {
    return moveTo(r.left, r.top, r.right, r.bottom, repaint);
}

bool EditorWindow::moveTo(int32_t left, int32_t top, int32_t right, int32_t bottom, bool repaint) {
    return MoveWindow(window, left, top, right - left, bottom - top, repaint) != 0;
}

void EditorWindow::setScrollRanges(int32_t horizontalMaximum, int32_t verticalMaximum,
                                   int32_t horizontalPage, int32_t verticalPage, bool redraw) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // The page shortens the travel: with a maximum of 999 and a page of 200 the thumb stops at 999
    // - 200 + 1 = 800.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    info.nMax = horizontalMaximum;
    info.nPage = static_cast<UINT>(horizontalPage);
    SetScrollInfo(window, SB_HORZ, &info, redraw);
    info.nMax = verticalMaximum;
    info.nPage = static_cast<UINT>(verticalPage);
    SetScrollInfo(window, SB_VERT, &info, redraw);
}

void EditorWindow::scroll(UINT message, int32_t code, int32_t lineStep) {
    int bar;
    if (message == WM_HSCROLL)
        bar = SB_HORZ;
    else if (message == WM_VSCROLL)
        bar = SB_VERT;
    else
        return;
    Rect client = {0, 0, 0, 0};
    clientRect(client);
    int32_t page = bar == SB_HORZ ? client.width() : client.height();
    int32_t current = scrollPosition(window, bar);
    int32_t position;
    // The horizontal codes, such as SB_LINELEFT, have the same numbers as these vertical ones, so
    // one switch serves both bars.
    switch (code) {
        case SB_LINEUP: position = current - lineStep; break;
        case SB_LINEDOWN: position = current + lineStep; break;
        case SB_PAGEUP: position = current - page; break;
        case SB_PAGEDOWN: position = current + page; break;
        case SB_THUMBTRACK: {
            SCROLLINFO info = {};
            info.cbSize = sizeof info;
            // The tracking position is read from the bar because the message itself carries only
            // 16 bits of it.
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window, bar, &info);
            position = info.nTrackPos;
            break;
        }
        default: return;
    }
    // The position may lie outside the range, say 50 - 80 = -30, and the scroll bar clamps it.
    // This must come before paint, which is passed no position and can only ask the bar.
    SetScrollPos(window, bar, position, TRUE);
    paint();
}

void EditorWindow::showWindow(int32_t mode) {
    ShowWindow(window, mode == ShowMaximized ? SW_MAXIMIZE : mode == ShowBeside ? SW_SHOWNOACTIVATE : SW_SHOW);
}

void EditorWindow::showScrollBars(bool horizontal, bool vertical) {
    ShowScrollBar(window, SB_HORZ, horizontal);
    ShowScrollBar(window, SB_VERT, vertical);
}

void EditorWindow::setHorizontalScrollPosition(int32_t position, bool redraw) {
    SetScrollPos(window, SB_HORZ, position, redraw);
}

int32_t EditorWindow::horizontalScrollPosition() const { return scrollPosition(window, SB_HORZ); }

int32_t EditorWindow::verticalScrollPosition() const { return scrollPosition(window, SB_VERT); }

bool EditorWindow::setTitle(const char* text) { return SetWindowTextA(window, text) != 0; }

// On failure r is left as it was; scroll relies on this, as its page is then 0.
bool EditorWindow::clientRect(Rect& r) const {
    RECT rect;
    if (!GetClientRect(window, &rect)) return false;
    r.set(rect.left, rect.top, rect.right, rect.bottom);
    return true;
}

bool EditorWindow::windowRect(Rect& r) const {
    RECT rect;
    if (!GetWindowRect(window, &rect)) return false;
    r.set(rect.left, rect.top, rect.right, rect.bottom);
    return true;
}

LRESULT forwardWindowMessage(EditorWindow* target, HWND window, UINT message, WPARAM wParam,
                             LPARAM lParam) {
    const bool own = target && target->window == window;
    // An owned editor window has no menu of its own: Alt or F10 there opens
    // its owner's, as if pressed in the owner.
    if (own && message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU && GetMenu(window) == nullptr &&
        target->owner && target->owner->window)
        return SendMessageA(target->owner->window, message, wParam, lParam);
    if (own) target->handleMessage(message, wParam, lParam);
    const LRESULT answer = DefWindowProcA(window, message, wParam, lParam);
    // The target is used again here after its handler has run, so a handler must not delete its
    // object during WM_NCDESTROY.
    if (own && message == WM_NCDESTROY) forgetDestroyedWindow(*target);
    return answer;
}

// className is kept, so the destructor can still remove the class.
void forgetDestroyedWindow(EditorWindow& target) {
    if (target.window == nullptr) return;
    windowRegistry.unregisterWindow(target.window);
    target.window = nullptr;
}

int32_t menuBarHeight() { return GetSystemMetrics(SM_CYMENU); }

int32_t captionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

int32_t horizontalScrollArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

// Moves the point x, y to the context's origin: with 100, 0 a shape at x 130 lands at pixel 30.
// The setting belongs to the context, so it has to be made again for each new WindowCanvas.
void setWindowOrigin(int32_t x, int32_t y) { SetWindowOrgEx(getCurrentDC(), x, y, nullptr); }
