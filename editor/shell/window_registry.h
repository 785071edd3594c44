// The handles of every editor window and edit control, so that the editor's
// private message loop dispatches their messages and drops all others.
#pragma once

#include <windows.h>

enum { WindowRegistrySize = 256 };

struct WindowRegistry {
    HWND handles[WindowRegistrySize];
    int count;

    void clear();
    // Appends when there is room; a full registry leaves the window out.
    void registerWindow(HWND handle);
    void unregisterWindow(HWND handle);
    bool isEditorWindow(HWND handle) const;
};

extern WindowRegistry windowRegistry;
