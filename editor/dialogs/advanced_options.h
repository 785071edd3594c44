// The advanced options panel: field order, the alternative picture folder,
// picture errors, video-safe colours and alpha feathering, stored in the
// settings; every picture is read again afterwards so that they take effect.
#pragma once

#include "editor/dialogs/panel_rows.h"

class EditorWindow;
struct Show;

enum { AdvancedOptionRows = 6 };

// The rows' labels, in order.
extern const char* const advancedOptionLabels[AdvancedOptionRows];

// The show's options as the panel's values; the folder is also preset as
// the panel's folder dialog start.
void advancedOptionValues(const Show& show, PanelText* values);
// OK: the values back into the show and the settings. True when a byte the
// show stores changed (video-safe colours, feathering).
bool takeAdvancedOptions(Show& show, const PanelText* values);

// Runs the panel at (50, 50) of `host`, then, whether confirmed or not,
// reads every picture again under the wait cursor and repaints.
void advancedOptions(EditorWindow* host);
