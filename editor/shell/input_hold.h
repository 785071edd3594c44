// While a modal box, prompt or file dialog is up, no editor window takes
// input: a click elsewhere cannot hide the question behind the editor, and no
// key can start a second question or close the editor under the first.
#pragma once

#include "editor/shell/window_registry.h"

#include <windows.h>

class EditorInputHold {
public:
    // Disables every editor window that is enabled now.
    EditorInputHold();
    // Enables again the windows this hold disabled, those still alive, and
    // gives the keyboard back to the editor window that had it.
    ~EditorInputHold();
    EditorInputHold(const EditorInputHold&) = delete;
    EditorInputHold& operator=(const EditorInputHold&) = delete;

private:
    HWND held_[WindowRegistrySize];
    int count_;
    HWND active_;
};
