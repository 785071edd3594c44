// The editor's own dialogs: panels drawn straight onto an editor window from
// rows of labels and values (see panel_rows.h), run by a private message loop.
#pragma once

#include "editor/dialogs/panel_layout.h"
#include "editor/dialogs/panel_rows.h"
#include "base/file_spec.h"

#include <cstdint>

class EditorWindow;

// Where the folder rows' dialog starts; callers may preset its path.
extern FileSpec panelFileRef;

// The width of the widest raw label ("@" letters and "|" parts included) in
// the current drawing context's font.
int32_t widestLabel(int32_t rows, const PanelText* labels);

// Draws the panel into the current drawing context, whose font should be
// the status font.
void drawPanel(int32_t x, int32_t y, int32_t rows, const PanelText* labels, const PanelText* values,
               const char* title, bool withApply);

// Runs a panel at client point (x, y) of `host` until it is confirmed (1),
// cancelled (0) or applied (2); a negative `rows` adds the Apply button.
// Values are edited in place; the pixels stay until the host repaints.
int32_t runPanel(EditorWindow* host, int32_t x, int32_t y, int32_t rows, const PanelText* labels,
                 PanelText* values, const char* title);
