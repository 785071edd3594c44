// Where a panel's parts lie and what a press at a point does, from the
// panel's position, its row count and the width W of its widest label.
#pragma once

#include "base/geometry.h"

#include <cstdint>

enum {
    PanelRowHeight = 20,
    PanelFirstRowOffset = 36,  // from the panel's top to row 0
    PanelEditBoxId = 123456,
    PanelApplyReach = 80,      // presses left of x + 80 in the button rows apply
};

enum PanelResult { PanelCancelled = 0, PanelConfirmed = 1, PanelApplied = 2 };

struct PanelLayout {
    int32_t x;
    int32_t y;
    int32_t rows;
    bool withApply;
    int32_t labelWidth;  // W

    // E: where the label column ends, give or take the gaps below.
    int32_t labelEnd() const { return x + labelWidth; }
    Rect panel() const;
    Rect titleBar() const;
    // V of row i; rows n and n + 1 hold the buttons.
    Rect valueRect(int32_t row) const;
    Rect okButton() const;
    Rect cancelButton() const;
    Rect applyButton() const;
    // The in-place edit box of a plain row.
    Rect editBox(int32_t row) const;
    // The row under a pointer y, rounding toward zero.
    int32_t rowAt(int32_t pointerY) const;
    // The same, kept to the rows, for a drag that leaves them.
    int32_t rowWithin(int32_t pointerY) const;
    // A slider row's value for a pointer x: 0 to 100.
    int32_t sliderValueAt(int32_t pointerX) const;
};

enum PanelPressAction { PressIgnored, PressFinishes, PressOnRow };

struct PanelPress {
    PanelPressAction action;
    int32_t result;  // when it finishes
    int32_t row;     // when it acts on a row
};

// A left-button press at client point (mx, my) of the host.
PanelPress panelPress(const PanelLayout& layout, int32_t mx, int32_t my);
