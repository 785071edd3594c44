/*
 * Builds the menu bar in code and rewrites items in it afterwards. The order matters: attach
 * creates the bar, addPopup opens a new popup at its end, and addItem fills the popup opened last.
 * State changes find an item by identifier anywhere in the bar. Both pointers are null outside
 * attach and detach, which turns calls made too early or too late into no-ops.
 */
#include "editor/shell/menu_bar.h"

#include "editor/shell/editor_window.h"

#include <cstdio>
#include <cstring>

MenuBar menuBar = {nullptr, nullptr, nullptr};

namespace {

const int32_t kLabelCapacity = 256;

// Rewrites the item with its own text, cut to MenuStringLength characters.
void rewriteItem(HMENU bar, int32_t id, UINT state) {
    if (bar == nullptr) return;
    char text[MenuStringLength + 1] = "";
    GetMenuStringA(bar, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND);
    // Some systems fill the whole buffer without a terminator when the text is longer.
    text[MenuStringLength] = '\0';
    // ModifyMenuA replaces text, identifier and state together, so the text just read and the same
    // identifier are handed back.
    ModifyMenuA(bar, static_cast<UINT>(id), MF_BYCOMMAND | MF_STRING | state,
                static_cast<UINT_PTR>(id), text);
}

}  // namespace

void menuItemText(const char* label, char* text, int32_t capacity) {
    if (text == nullptr || capacity <= 0) return;
    if (label == nullptr) label = "";
    const char* slash = std::strchr(label, '/');
    if (slash == nullptr) {
        std::snprintf(text, capacity, "%s", label);
        return;
    }
    // "Save/S" has its slash at 4, so four characters are printed, then a tab and "Ctrl+S". A
    // label ending in "/" shows a bare "Ctrl+".
    std::snprintf(text, capacity, "%.*s\tCtrl+%.1s", static_cast<int>(slash - label), label,
                  slash + 1);
}

void MenuBar::attach(EditorWindow* owner) {
    window = owner;
    bar = CreateMenu();
    // Until addPopup runs, addItem has nothing to fill and returns.
    popup = nullptr;
    SetMenu(owner->window, bar);
}

void MenuBar::detach() {
    bar = nullptr;
    popup = nullptr;
    window = nullptr;
}

void MenuBar::addPopup(const char* label) {
    if (bar == nullptr) return;
    popup = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), label);
}

void MenuBar::addItem(int32_t id, const char* label, int32_t flags) {
    if (popup == nullptr) return;
    char text[kLabelCapacity];
    menuItemText(label, text, sizeof text);
    UINT state = MF_STRING;
    if (flags & MenuChecked) state |= MF_CHECKED;
    if (flags & MenuGrayed) state |= MF_GRAYED;
    if (id == MenuSeparator) state |= MF_SEPARATOR;
    AppendMenuA(popup, state, static_cast<UINT_PTR>(id), text);
}

void MenuBar::setItemState(int32_t id, int32_t flags) {
    rewriteItem(bar, id, flags == MenuGrayed ? MF_GRAYED : MF_ENABLED);
}

void MenuBar::setChecked(int32_t id, bool checked) {
    rewriteItem(bar, id, checked ? MF_CHECKED : 0);
}
