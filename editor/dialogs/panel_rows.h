// The rows of a panel: a label whose first characters choose the control,
// and a value edited in place; both fixed 64-byte, zero-ended texts.
#pragma once

#include <cstddef>
#include <cstdint>

enum { PanelTextSize = 64 };
typedef char PanelText[PanelTextSize];

enum PanelRowKind {
    RowCheckBox,   // "@C": non-empty value is on
    RowRadio,      // "@R", "@R" + group title + "|" + text for a group's first button
    RowSlider,     // "@S": 0 to 100
    RowColourWell, // "@L": a colour 0x00BBGGRR in decimal
    RowFolder,     // "@F": a folder path
    RowNothing,    // "@" + any other character: not drawn, not clicked
    RowPlain,      // anything else: free text edited in place
};

PanelRowKind panelRowKind(const char* label);
// What is written beside the control: the label after its "@" letter (and
// after the "|" of a group's first radio); the whole label of a plain row.
const char* panelRowText(const char* label);
// The group title of a radio label with "|", copied into `title`; false for
// any other label.
bool radioGroupTitle(const char* label, char* title, size_t capacity);

// Copies at most PanelTextSize - 1 characters of `text` into the row.
void setPanelText(PanelText& row, const char* text);
// The value as a decimal integer, 0 when it does not start with one.
int32_t panelNumber(const char* value);
