/*
 * Turns a panel's position, row count and label width W into the rectangles to draw, and pointer
 * positions back into rows, slider values and presses. Both directions use the same 20-pixel row
 * grid and label column, so a changed offset in one needs the matching change in the other.
 */
#include "editor/dialogs/panel_layout.h"

namespace {

// A slider spans W - 34 pixels from V's left; narrow panels get one pixel.
const int32_t kSliderSlack = 34;

}  // namespace

Rect PanelLayout::panel() const {
    return Rect{x, y, labelEnd() + labelWidth + 16, y + PanelRowHeight * rows + 78};
}

Rect PanelLayout::titleBar() const { return Rect{x + 8, y + 8, labelEnd() + labelWidth + 8, y + 24}; }

Rect PanelLayout::valueRect(int32_t row) const {
    const int32_t top = y + PanelFirstRowOffset + PanelRowHeight * row;
    return Rect{labelEnd() + 16, top, labelEnd() + labelWidth + 8, top + 16};
}

Rect PanelLayout::okButton() const {
    Rect v = valueRect(rows);
    return Rect{labelEnd() + labelWidth - 52, v.top, labelEnd() + labelWidth + 8, v.bottom};
}

Rect PanelLayout::cancelButton() const {
    Rect r = okButton();
    r.offset(0, PanelRowHeight);
    return r;
}

Rect PanelLayout::applyButton() const {
    Rect v = valueRect(rows + 1);
    return Rect{x + 8, v.top, x + 68, v.bottom};
}

Rect PanelLayout::editBox(int32_t row) const {
    const int32_t left = labelEnd() + 15;
    const int32_t top = y + PanelFirstRowOffset + PanelRowHeight * row;
    return Rect{left, top, left + (panel().right - labelEnd() - 24), top + 20};
}

int32_t PanelLayout::rowAt(int32_t pointerY) const {
    // Rounds toward zero: the 19 pixels above row 0 count as row 0.
    return (pointerY - y - PanelFirstRowOffset) / PanelRowHeight;
}

int32_t PanelLayout::rowWithin(int32_t pointerY) const {
    int32_t row = rowAt(pointerY);
    if (row > rows - 1) row = rows - 1;
    return row < 0 ? 0 : row;
}

int32_t PanelLayout::sliderValueAt(int32_t pointerX) const {
    int32_t span = labelWidth - kSliderSlack;
    if (span < 1) span = 1;
    // With W = 134 the span is 100 pixels, so a pointer 50 pixels right of V's left edge gives 50.
    // Pointers beyond either end are held at 0 or 100.
    double t = static_cast<double>(pointerX - labelEnd() - 16) / span;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return static_cast<int32_t>(t * 100);
}

// The order of the tests matters. The row comes first, so a press 20 pixels or more above row 0 is
// ignored even outside the panel, while one beside or below the panel cancels. In the button rows
// the whole row answers, not just the button's rectangle: row n confirms, anything lower cancels,
// and Apply, when present, takes the left end of both.
PanelPress panelPress(const PanelLayout& layout, int32_t mx, int32_t my) {
    const int32_t row = layout.rowAt(my);
    if (row < 0) return PanelPress{PressIgnored, 0, 0};
    if (!layout.panel().contains(mx, my)) return PanelPress{PressFinishes, PanelCancelled, 0};
    if (row >= layout.rows) {
        if (layout.withApply && mx < layout.x + PanelApplyReach)
            return PanelPress{PressFinishes, PanelApplied, 0};
        return PanelPress{PressFinishes, row == layout.rows ? PanelConfirmed : PanelCancelled, 0};
    }
    if (mx <= layout.labelEnd() + 12) return PanelPress{PressIgnored, 0, 0};
    return PanelPress{PressOnRow, 0, row};
}
