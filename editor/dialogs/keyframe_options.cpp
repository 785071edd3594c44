/*
 * Lets the user edit one key frame as rows of text and ticks. The key is turned into values, the
 * panel edits them in place, and after OK they are read back into the key. The ease settings share
 * one number: the kind times 1000, plus an even speed, plus 1 for no curves; decodeEase and
 * encodeEase translate it. The panel's place is worked out beforehand from its measured size, so
 * that it fits the host's client area.
 */
#include "editor/dialogs/keyframe_options.h"

#include "base/checked_trunc.h"
#include "editor/dialogs/dialog_panel.h"
#include "editor/dialogs/panel_messages.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/fonts.h"
#include "show/show.h"

#include <cstdio>
#include <cstring>

namespace {

// The values index the label and value arrays. The ease rows stand last because both forms use the
// same arrays and the short form does not take them back.
enum Row {
    HorizontalRow,
    VerticalRow,
    WidthRow,
    RotationRow,
    AmountRow,
    FirstEaseRow,  // "Use Default", then one row per kind
    SpeedRow = FirstEaseRow + 5,
    NoCurvesRow,
};

const int32_t EaseKinds = 5;
const int32_t EaseKindStep = 1000;
// Bit 0 is left out because the code keeps the no-curves mark there.
const int32_t SpeedBits = 254;  // an even speed below 256
const int32_t PanelLeftOfAnchor = 250;
const int32_t PanelLeftMargin = 8;
const char* const Title = "Set KeyFrame Options";

// The empty entry is the amount row, whose label depends on the brush and comes from amountLabel.
const char* const FixedLabels[KeyframeOptionRows] = {
    "Horizontal Position", "Vertical Position", "Width", "Rotation", nullptr,
    "@REases|Use Default", "@RIn & Out",        "@RIn",  "@ROut",    "@RNone",
    "@SEase Speed",        "@CNo Curves",
};

// A stored value as the panel's integer; what no integer can hold shows 0.
int32_t shown(float value) {
    int32_t number = 0;
    CheckedTrunc(value, number);
    return number;
}

void setNumber(PanelText& row, int32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
    setPanelText(row, text);
}

// Ticks exactly one kind, as decodeEase answers a kind from 0 to 4.
void easeRows(float easeCode, PanelText* values) {
    const EaseChoice choice = decodeEase(easeCode);
    for (int32_t k = 0; k < EaseKinds; ++k)
        setPanelText(values[FirstEaseRow + k], k == choice.kind ? "1" : "");
    setNumber(values[SpeedRow], choice.speed);
    setPanelText(values[NoCurvesRow], choice.noCurves ? "1" : "");
}

// With no other kind ticked the choice stays 0, the default, whether or not its own row is ticked.
EaseChoice easeFromRows(const PanelText* values) {
    EaseChoice choice = {0, panelNumber(values[SpeedRow]), values[NoCurvesRow][0] != '\0'};
    // The first kind ticked after "Use Default", as the rows are read.
    for (int32_t k = 1; k < EaseKinds; ++k) {
        if (values[FirstEaseRow + k][0] != '\0') {
            choice.kind = k;
            break;
        }
    }
    return choice;
}

// Builds the rows the stored code would give and compares the texts, so a value changed and then
// typed back counts as untouched.
bool easeRowsChanged(float easeCode, const PanelText* values) {
    PanelText before[KeyframeOptionRows];
    easeRows(easeCode, before);
    for (int32_t r = FirstEaseRow; r <= NoCurvesRow; ++r)
        if (std::strcmp(before[r], values[r]) != 0) return true;
    return false;
}

// The selected picture's brush decides what the amount row is called. Without a show or a valid
// selection the normal brush stands in.
int32_t selectedBrush() {
    if (theShow == nullptr) return BrushNormal;
    const int32_t slot = theShow->selectedPicture;
    if (slot < 0 || slot >= SlotCount) return BrushNormal;
    return theShow->brushes[slot];
}

int32_t rowsOf(bool shortForm) { return shortForm ? KeyframeShortFormRows : KeyframeOptionRows; }

}  // namespace

// 3051 reads as kind 3 (3.551 cut), speed 50 and no curves. 1600 reads as kind 2 (2.1 cut) with
// speed 88, which is 600 & 254.
EaseChoice decodeEase(float easeCode) {
    int32_t code = 0;
    CheckedTrunc(easeCode, code);
    // The kind is rounded, so a large speed reads as the next kind.
    const double kindValue = easeCode * 0.001 + 0.5;
    int32_t kind = 0;
    // A value too large for an integer becomes the last kind; a hugely negative one, or one that
    // is not a number, becomes 0.
    if (!CheckedTrunc(kindValue, kind)) kind = kindValue > 0 ? EaseKinds - 1 : 0;
    if (kind < 0) kind = 0;
    if (kind > EaseKinds - 1) kind = EaseKinds - 1;
    // The remainder of a negative number is negative in C++, so the step is added and the
    // remainder taken again: -1 gives 999.
    const int32_t remainder = (code % EaseKindStep + EaseKindStep) % EaseKindStep;
    return EaseChoice{kind, remainder & SpeedBits, (code & 1) != 0};
}

// Kind 2 with speed 101 and no curves gives 2101, since the speed loses its odd bit; a speed of
// 300 becomes 44. Speed and mark add at most 255, below the 500 where decodeEase would round up to
// the next kind.
float encodeEase(const EaseChoice& choice) {
    int32_t kind = choice.kind;
    if (kind < 0 || kind >= EaseKinds) kind = 0;
    return static_cast<float>(kind * EaseKindStep + (choice.noCurves ? 1 : 0) + (choice.speed & SpeedBits));
}

const char* amountLabel(int32_t brush) {
    switch (brush) {
        case BrushBlur: return "@SBlurriness";
        case BrushPixelate: return "@SPixelate";
        case BrushDarken: return "@SDarkness";
        case BrushLighten: return "@SLightness";
        default: return "@STransparency";
    }
}

void keyframeOptionLabels(int32_t brush, PanelText* labels) {
    for (int32_t r = 0; r < KeyframeOptionRows; ++r)
        setPanelText(labels[r], r == AmountRow ? amountLabel(brush) : FixedLabels[r]);
}

void keyframeOptionValues(const KeyFrame& key, PanelText* values) {
    setNumber(values[HorizontalRow], shown(key.centreX));
    setNumber(values[VerticalRow], shown(key.centreY));
    setNumber(values[WidthRow], shown(key.width));
    setNumber(values[RotationRow], shown(key.rotation));
    setNumber(values[AmountRow], shown(key.amount));
    easeRows(key.easeCode, values);
}

// Position, width, rotation and amount are stored as whole numbers. The key's height is not
// touched.
void takeKeyframeOptions(const PanelText* values, bool shortForm, KeyFrame& key) {
    // Text that is no number gives 0; undo brings the old value back.
    key.centreX = static_cast<float>(panelNumber(values[HorizontalRow]));
    key.centreY = static_cast<float>(panelNumber(values[VerticalRow]));
    key.width = static_cast<float>(panelNumber(values[WidthRow]));
    key.rotation = static_cast<float>(panelNumber(values[RotationRow]));
    key.amount = static_cast<float>(panelNumber(values[AmountRow]));
    // Untouched ease rows keep the code exactly: the rows cannot express
    // every stored code (an odd speed, a speed above 255, a fraction).
    if (!shortForm && easeRowsChanged(key.easeCode, values)) key.easeCode = encodeEase(easeFromRows(values));
}

// An anchor at 200 would put the panel at -50, so it moves to 8. The limits at 0 come last: a
// panel larger than the client area then loses its right or bottom part and keeps its top-left
// corner in view.
Point keyframePanelOrigin(int32_t anchorX, int32_t anchorY, int32_t width, int32_t height,
                          int32_t clientWidth, int32_t clientHeight) {
    Point p = {anchorX - PanelLeftOfAnchor, anchorY};
    if (p.x < PanelLeftMargin) p.x = PanelLeftMargin;
    if (p.x > clientWidth - width) p.x = clientWidth - width;
    if (p.y > clientHeight - height) p.y = clientHeight - height;
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

PanelLayout keyframePanelLayout(EditorWindow* host, int32_t anchorX, int32_t anchorY, bool shortForm) {
    const int32_t rows = rowsOf(shortForm);
    PanelText labels[KeyframeOptionRows];
    keyframeOptionLabels(selectedBrush(), labels);
    int32_t labelWidth = 0;
    Rect client = {0, 0, 0, 0};
    if (host != nullptr && host->window != nullptr) {
        // The labels can be measured only with the status font in a drawing context, and the
        // canvas lasts just for this block. Without a window both the label width and the client
        // area stay 0.
        HostCanvas canvas(host->window, editorFonts[FontStatus]);
        if (canvas.ready()) labelWidth = widestLabel(rows, labels);
        host->clientRect(client);
    }
    // Laid out at (0, 0) first, because the size is needed before the place can be chosen.
    const Rect size = PanelLayout{0, 0, rows, false, labelWidth}.panel();
    const Point p = keyframePanelOrigin(anchorX, anchorY, size.width(), size.height(), client.width(),
                                        client.height());
    return PanelLayout{p.x, p.y, rows, false, labelWidth};
}

bool keyframeOptions(EditorWindow* host, int32_t anchorX, int32_t anchorY, KeyFrame& key, bool shortForm) {
    if (host == nullptr || host->window == nullptr) return false;
    PanelText labels[KeyframeOptionRows];
    PanelText values[KeyframeOptionRows];
    keyframeOptionLabels(selectedBrush(), labels);
    keyframeOptionValues(key, values);
    // Measures labels built from the same selected brush as those above, so the width fits what is
    // shown.
    const PanelLayout layout = keyframePanelLayout(host, anchorX, anchorY, shortForm);
    const int32_t result = runPanel(host, layout.x, layout.y, layout.rows, labels, values, Title);
    // The panel's pixels stay until the host paints over them.
    InvalidateRect(host->window, nullptr, FALSE);
    // The key has not been written up to here, so any other ending needs nothing restored.
    if (result != PanelConfirmed) return false;
    takeKeyframeOptions(values, shortForm, key);
    return true;
}
