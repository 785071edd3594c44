/*
 * Reads and writes the fixed-size texts that describe a panel's rows; the prefix is parsed afresh
 * on each call and nothing is stored.
 */
#include "editor/dialogs/panel_rows.h"

#include <cstdlib>
#include <cstring>

PanelRowKind panelRowKind(const char* label) {
    if (label == nullptr || label[0] != '@') return RowPlain;
    switch (label[1]) {
        case 'C': return RowCheckBox;
        case 'R': return RowRadio;
        case 'S': return RowSlider;
        case 'L': return RowColourWell;
        case 'F': return RowFolder;
        default: return RowNothing;
    }
}

const char* panelRowText(const char* label) {
    if (label == nullptr) return "";
    PanelRowKind kind = panelRowKind(label);
    if (kind == RowPlain) return label;
    // A lone "@" has no letter to skip; label + 2 would point past its ending zero.
    if (label[1] == '\0') return label + 1;
    const char* text = label + 2;
    if (kind == RowRadio) {
        const char* bar = std::strchr(text, '|');
        if (bar) return bar + 1;
    }
    return text;
}

bool radioGroupTitle(const char* label, char* title, size_t capacity) {
    if (panelRowKind(label) != RowRadio || title == nullptr || capacity == 0) return false;
    const char* bar = std::strchr(label + 2, '|');
    if (bar == nullptr) return false;
    // For "@RAlign|Left" the title is "Align", 5 characters, and panelRowText gives "Left"; a
    // title too long for the buffer is cut.
    size_t length = static_cast<size_t>(bar - (label + 2));
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(title, label + 2, length);
    title[length] = '\0';
    return true;
}

void setPanelText(PanelText& row, const char* text) {
    std::strncpy(row, text ? text : "", PanelTextSize - 1);
    row[PanelTextSize - 1] = '\0';
}

int32_t panelNumber(const char* value) {
    if (value == nullptr) return 0;
    long number = std::strtol(value, nullptr, 10);
    // strtol stops at the first character that is no digit, so "12px" gives 12. The limits matter
    // where long is wider than 32 bits.
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}
