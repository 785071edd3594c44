// The keyframe options panel: one keyframe's position, width, rotation and
// amount as numbers and a slider, and in its full form the ease of the
// segment that starts there. The short form (from the stage) shows the first
// five rows only; the full form (from the timeline) all twelve.
#pragma once

#include "base/keyframe.h"
#include "editor/dialogs/panel_layout.h"
#include "editor/dialogs/panel_rows.h"

#include <cstdint>

class EditorWindow;

enum {
    KeyframeOptionRows = 12,
    KeyframeShortFormRows = 5,
};

// The ease code as the panel shows it: kind 0 default, 1 in and out, 2 in,
// 3 out, 4 none; an even speed; the no-curves bit.
struct EaseChoice {
    int32_t kind;
    int32_t speed;
    bool noCurves;
};
EaseChoice decodeEase(float easeCode);
float encodeEase(const EaseChoice& choice);

// The amount row's label for a picture's brush.
const char* amountLabel(int32_t brush);
void keyframeOptionLabels(int32_t brush, PanelText* labels);
// The twelve values of a key, whatever the form.
void keyframeOptionValues(const KeyFrame& key, PanelText* values);
// OK: the rows back into the key. Height, time and the reserved words stay;
// the ease code is re-encoded only when the full form's ease rows were
// changed, so a code the rows cannot express survives.
void takeKeyframeOptions(const PanelText* values, bool shortForm, KeyFrame& key);

// Where a panel of `size` goes for an anchor: 250 left of it but not left
// of 8, at its height, then moved back wholly inside a client area of
// `clientWidth` x `clientHeight` (to 0, 0 when it cannot fit).
Point keyframePanelOrigin(int32_t anchorX, int32_t anchorY, int32_t width, int32_t height,
                          int32_t clientWidth, int32_t clientHeight);
// The panel's layout on `host` as keyframeOptions will run it.
PanelLayout keyframePanelLayout(EditorWindow* host, int32_t anchorX, int32_t anchorY, bool shortForm);

// Runs the panel titled "Set KeyFrame Options" on `host`, row 4 named by the
// selected picture's brush. True, with `key` written, on OK; false, with
// `key` as it was, on Cancel. The host is asked to repaint either way.
bool keyframeOptions(EditorWindow* host, int32_t anchorX, int32_t anchorY, KeyFrame& key, bool shortForm);
