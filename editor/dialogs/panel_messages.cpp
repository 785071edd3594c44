/*
 * Fetches and passes on messages for a private loop and lends it the host's device context. A
 * HostCanvas swaps the current context on acquire and puts the former one back on release, so
 * nested canvases must be released in reverse order.
 */
#include "editor/dialogs/panel_messages.h"

#include "editor/shell/drawing.h"
#include "editor/shell/system_services.h"

bool nextPanelMessage(PanelMessage& m) {
    for (;;) {
        // Cleared each round, so that a failed fetch is not mistaken for the quit message of the
        // round before.
        m = PanelMessage{};
        if (getMessage(m.window, m.message, m.wParam, m.lParam, &m.time, &m.point)) return true;
        if (m.message != WM_QUIT) return false;
    }
}

bool hostNeedsRedraw(const PanelMessage& m, HWND host) {
    if (m.message != WM_PAINT) return false;
    if (m.window == host) {
        ValidateRect(host, nullptr);
        return true;
    }
    dispatchPanelMessage(m);
    // A window whose paint handler does not validate it is validated here.
    if (m.window && GetUpdateRect(m.window, nullptr, FALSE)) ValidateRect(m.window, nullptr);
    return false;
}

void dispatchPanelMessage(const PanelMessage& m) {
    dispatchMessage(m.window, m.message, m.wParam, m.lParam, m.time, m.point);
}

HostCanvas::HostCanvas(HWND host, HFONT font) : host_(host), font_(font) { acquire(); }

HostCanvas::~HostCanvas() { release(); }

void HostCanvas::acquire() {
    if (dc_) return;
    dc_ = GetDC(host_);
    if (dc_ == nullptr) return;
    previous_ = getCurrentDC();
    setCurrentDC(dc_);
    selectFont(font_, KeepBackground, TRANSPARENT);
}

void HostCanvas::release() {
    if (dc_ == nullptr) return;
    // The font is deselected while dc_ is still current and not yet released.
    selectFont(nullptr, KeepBackground, OPAQUE);
    ReleaseDC(host_, dc_);
    dc_ = nullptr;
    setCurrentDC(previous_);
}
