/*
 * Paints a whole panel on the current device context: frame, title bar, rows, then buttons.
 * drawPanel builds a PanelLayout from the widest label and hands each row to drawRow, which picks
 * the control from the label's prefix and its state from the value text. Painting keeps nothing
 * between calls, so a changed value shows only after another drawPanel. The panel loop builds its
 * own layout from the same widestLabel; the two must agree, or presses would miss what is drawn.
 */
#include "editor/dialogs/dialog_panel.h"

#include "editor/dialogs/dialog_colours.h"
#include "editor/dialogs/fit_text.h"
#include "editor/shell/drawing.h"

#include <windows.h>

#include <cstring>

namespace {

const int32_t kButtonCorner = 10;
const int32_t kTitleCorner = 4;

// Counts the radios of the whole panel, not of one group. The bracket's length comes from this
// number, so it fits one group on consecutive rows.
int32_t radioCount(int32_t rows, const PanelText* labels) {
    int32_t count = 0;
    for (int32_t i = 0; i < rows; ++i)
        if (panelRowKind(labels[i]) == RowRadio) ++count;
    return count;
}

// Label text with ":" appended, as the slider, colour and folder rows show it.
void labelWithColon(const char* text, char* out, size_t capacity) {
    // Two bytes are held back, for the colon and the ending zero; strncpy writes no zero itself
    // when the text fills its count.
    std::strncpy(out, text, capacity - 2);
    out[capacity - 2] = '\0';
    std::strcat(out, ":");
}

void drawButton(const Rect& r, const char* text) {
    drawRoundFrame(kDialogBlack, r, kButtonCorner, 1, PS_SOLID);
    drawText(kDialogBlack, text, r.left + 30, r.bottom - 14, AlignCentre);
}

// Text inside a field, kept inside it.
void drawFieldText(const Rect& field, const char* text) {
    HDC dc = getCurrentDC();
    int saved = SaveDC(dc);
    // drawText paints on the current context, so clipping that context cuts long text at the
    // frame; RestoreDC keeps the clip from reaching later drawing.
    IntersectClipRect(dc, field.left + 1, field.top + 1, field.right - 1, field.bottom - 1);
    drawText(kDialogBlack, text, field.left + 4, field.bottom - 14, AlignLeft);
    RestoreDC(dc, saved);
}

// `v` is the value box of the group's first radio, `others` the number of radios below it, 20
// pixels apart. The upright is in two pieces to leave a gap for the title: with 2 others it runs
// from v.bottom - 8 to + 4 and from + 20 to + 32, level with the last button.
void drawRadioBracket(const Rect& v, const char* title, int32_t others) {
    const int32_t m = textWidth(title);
    const int32_t k = others;
    const int32_t lineX = v.left - m;
    drawLineXY(kDialogBlack, lineX, v.bottom - 8, lineX, v.bottom + 10 * k - 16, 1, PS_SOLID);
    drawLineXY(kDialogBlack, lineX, v.bottom + 10 * k, lineX, v.bottom + 20 * k - 8, 1, PS_SOLID);
    drawLineXY(kDialogBlack, lineX, v.bottom + 20 * k - 8, v.left - 8, v.bottom + 20 * k - 8, 1, PS_SOLID);
    drawLineXY(kDialogBlack, lineX, v.bottom - 8, v.left - 8, v.bottom - 8, 1, PS_SOLID);
    drawText(kDialogBlack, title, lineX, v.bottom + 10 * k - 14, AlignCentre);
}

void drawRow(const PanelLayout& layout, int32_t row, const char* label, const char* value,
             int32_t radios) {
    const Rect v = layout.valueRect(row);
    const int32_t labelRight = layout.labelEnd() + 12;
    const int32_t textTop = v.bottom - 14;
    const char* text = panelRowText(label);
    char shown[PanelTextSize + 1];
    switch (panelRowKind(label)) {
        case RowCheckBox:
            drawText(kDialogBlack, text, labelRight, textTop, AlignRight);
            drawCheckBox(kDialogWhite, Rect{v.left, v.bottom - 14, v.left + 12, v.bottom - 2}, value[0] != '\0');
            break;
        case RowRadio: {
            drawRadio(kDialogBlack, Rect{v.left, v.bottom - 12, v.left + 9, v.bottom - 3}, value[0] != '\0');
            drawText(kDialogBlack, text, layout.labelEnd() + 30, textTop, AlignLeft);
            char title[PanelTextSize];
            if (radioGroupTitle(label, title, sizeof title)) drawRadioBracket(v, title, radios - 1);
            break;
        }
        case RowSlider: {
            labelWithColon(text, shown, sizeof shown);
            drawText(kDialogBlack, shown, labelRight, textTop, AlignRight);
            int32_t percent = panelNumber(value);
            // The value text can hold any number: "250" is drawn as a full 100, while the text
            // itself stays "250".
            if (percent < 0) percent = 0;
            if (percent > 100) percent = 100;
            drawValueBox(kDialogGrey, kDialogSliderMark, Rect{v.left, v.top + 5, v.right - 19, v.bottom}, percent,
                         100, false);
            break;
        }
        case RowColourWell:
            labelWithColon(text, shown, sizeof shown);
            drawText(kDialogBlack, shown, labelRight, textTop, AlignRight);
            // The mask clears the top byte, which holds no colour component in a COLORREF; a value
            // of -1 thus shows as white.
            fillRect(static_cast<COLORREF>(panelNumber(value)) & 0xFFFFFF, v);
            drawFrameRect(kDialogBlack, v, 1, PS_SOLID);
            break;
        case RowFolder: {
            labelWithColon(text, shown, sizeof shown);
            drawText(kDialogBlack, shown, labelRight, textTop, AlignRight);
            fillRect(kDialogFolderGrey, v);
            drawFrameRect(kDialogBlack, v, 1, PS_SOLID);
            char path[PanelTextSize];
            // fitText gets a copy, so only the shown path is shortened and the row keeps its full
            // text.
            std::strncpy(path, value, sizeof path - 1);
            path[sizeof path - 1] = '\0';
            fitText(path, sizeof path, v.width() - 9, "...");
            drawFieldText(v, path);
            break;
        }
        case RowNothing:
            break;
        case RowPlain:
            drawText(kDialogBlack, text, labelRight, textTop, AlignRight);
            fillRect(kDialogWhite, v);
            drawFrameRect(kDialogBlack, v, 1, PS_SOLID);
            drawFieldText(v, value);
            break;
    }
}

}  // namespace

FileSpec panelFileRef;

// Labels are measured raw, with the "@" letter and any group title, so W can exceed the width of
// the text shown. Zero rows give 0.
int32_t widestLabel(int32_t rows, const PanelText* labels) {
    int32_t widest = 0;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t w = textWidth(labels[i]);
        if (w > widest) widest = w;
    }
    return widest;
}

void drawPanel(int32_t x, int32_t y, int32_t rows, const PanelText* labels, const PanelText* values,
               const char* title, bool withApply) {
    if (rows < 0 || labels == nullptr || values == nullptr) return;
    const PanelLayout layout{x, y, rows, withApply, widestLabel(rows, labels)};
    const Rect panel = layout.panel();
    fillRect(kDialogGrey, panel);
    fillRoundRect(kDialogBlack, layout.titleBar(), kTitleCorner);
    drawText(kDialogWhite, title ? title : "", layout.labelEnd() + 8, y + 9, AlignCentre);
    drawBevel(kDialogWhite, kDialogBevelDark, Rect{panel.left, panel.top, panel.right - 1, panel.bottom - 1}, 1);

    const int32_t radios = radioCount(rows, labels);
    for (int32_t i = 0; i < rows; ++i) drawRow(layout, i, labels[i], values[i], radios);

    drawButton(layout.okButton(), "OK");
    drawButton(layout.cancelButton(), "Cancel");
    if (withApply) drawButton(layout.applyButton(), "Apply");
}
