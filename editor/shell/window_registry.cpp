/*
 * Keeps a fixed array of window handles with the used ones packed at the front. Lookups scan the
 * first count places.
 */
#include "editor/shell/window_registry.h"

WindowRegistry windowRegistry;

void WindowRegistry::clear() {
    count = 0;
    for (HWND& h : handles) h = nullptr;
}

void WindowRegistry::registerWindow(HWND handle) {
    if (count < WindowRegistrySize) handles[count++] = handle;
}

void WindowRegistry::unregisterWindow(HWND handle) {
    for (int i = 0; i < count; ++i) {
        if (handles[i] != handle) continue;
        // Moving the later handles down closes the gap; a handle registered twice loses just its
        // first entry.
        for (int j = i; j + 1 < count; ++j) handles[j] = handles[j + 1];
        handles[--count] = nullptr;
        return;
    }
}

bool WindowRegistry::isEditorWindow(HWND handle) const {
    for (int i = 0; i < count; ++i)
        if (handles[i] == handle) return true;
    return false;
}
