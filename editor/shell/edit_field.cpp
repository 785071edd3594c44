/*
 * Wraps one native edit control whose handle is null until create succeeds and again after
 * destroy; the other methods test that handle before they act. create enters the control in
 * windowRegistry, and destroy takes it out while the handle is still valid.
 */
#include "editor/shell/edit_field.h"

#include "editor/shell/editor_window.h"
#include "editor/shell/window_registry.h"
#include "platform/win32/module_handle.h"

namespace {
// WS_CHILD | WS_BORDER | ES_AUTOHSCROLL: one line that scrolls sideways; shown once created.
const DWORD kEditStyle = 0x40800080;
}  // namespace

bool EditField::create(EditorWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t controlId, HFONT font) {
    HWND created = CreateWindowExA(0, "edit", "", kEditStyle, x, y, width, height,
                                   parent ? parent->window : nullptr,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                   moduleHandle, nullptr);
    // On failure control and id keep the values they had.
    if (created == nullptr) return false;
    control = created;
    id = controlId;
    windowRegistry.registerWindow(control);
    ShowWindow(control, SW_SHOW);
    SetFocus(control);
    if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return true;
}

void EditField::setText(const char* text, bool selectAll) {
    if (control == nullptr) return;
    SetWindowTextA(control, text);
    // EM_SETSEL reads 0 to -1 as the whole text.
    if (selectAll) selectRange(0, -1);
}

void EditField::selectRange(int32_t first, int32_t last) {
    if (control == nullptr) return;
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
}

int32_t EditField::getText(char* buffer, int32_t capacity) {
    if (control == nullptr) return capacity;
    if (buffer == nullptr || capacity <= 0) return 0;
    // The count leaves out the terminating zero, so with capacity 8 at most 7 comes back; a result
    // equal to a positive capacity therefore means that there is no control.
    return GetWindowTextA(control, buffer, capacity);
}

void EditField::focus() {
    if (control) SetFocus(control);
}

void EditField::show() {
    if (control) ShowWindow(control, SW_SHOW);
}

void EditField::destroy() {
    if (control == nullptr) return;
    windowRegistry.unregisterWindow(control);
    DestroyWindow(control);
    control = nullptr;
}
