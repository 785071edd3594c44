// A one-line edit control inside an editor window, for the plug-in's own
// dialogs. Every operation does nothing when the control does not exist.
#pragma once

#include <windows.h>

#include <cstdint>

class EditorWindow;

struct EditField {
    HWND control = nullptr;
    int32_t id = 0;

    // Creates, registers, shows and focuses the control.
    bool create(EditorWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t controlId, HFONT font);
    void setText(const char* text, bool selectAll);
    void selectRange(int32_t first, int32_t last);
    // The length read; without a control, the capacity, and the buffer is left alone.
    int32_t getText(char* buffer, int32_t capacity);
    void focus();
    void show();
    void destroy();
};
