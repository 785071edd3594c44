// The main window's menu. A label "Load Picture/L" shows as "Load Picture"
// with "Ctrl+L" at the right; the key itself is handled by the main
// window's handler, not by an accelerator table.
#pragma once

#include <windows.h>

#include <cstdint>

class EditorWindow;

enum MenuItemFlag { MenuChecked = 1, MenuGrayed = 2 };
enum { MenuSeparator = -1 };
// Longest item text kept when an item is rewritten.
enum { MenuStringLength = 63 };

struct MenuBar {
    HMENU bar;
    HMENU popup;  // the popup being filled
    EditorWindow* window;

    void attach(EditorWindow* window);
    // Forgets the menu when its window goes (the window destroys the menu):
    // later item changes do nothing instead of reaching a freed menu.
    void detach();
    void addPopup(const char* label);
    // Flags: MenuChecked, MenuGrayed; the identifier MenuSeparator makes a separator.
    void addItem(int32_t id, const char* label, int32_t flags);
    // Enabled for 0, grayed for MenuGrayed; clears any check mark.
    void setItemState(int32_t id, int32_t flags);
    // Checked, or no state at all (which also clears a grayed state).
    void setChecked(int32_t id, bool checked);
};

extern MenuBar menuBar;

// Writes the item text of `label` into `text`: the part before the first
// "/", then a tab, "Ctrl+" and the character after it. Cut to `capacity`.
void menuItemText(const char* label, char* text, int32_t capacity);
