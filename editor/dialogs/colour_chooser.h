// The editor's own colour chooser, drawn on an editor window: three sliders
// in red, green and blue or in hue, luminance and saturation, a swatch, a
// grey and a hue strip, OK and Cancel.
#pragma once

#include "editor/dialogs/chooser_layout.h"

#include <windows.h>

#include <cstdint>

class EditorWindow;

// RGB or HLS, kept from one use to the next; HLS at first.
extern int32_t chooserMode;

// Runs the chooser with its top-left at client point (x, y) of `host`.
// Answers 1 for OK; 0 for Cancel, Escape or a click outside, with `colour`
// as it came in. Its area is left light grey for the caller to repaint.
int32_t chooseColour(EditorWindow* host, int32_t x, int32_t y, COLORREF& colour, const char* title);
