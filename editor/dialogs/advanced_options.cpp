/*
 * Carries the show's options through a panel of text rows and back into the show and the settings.
 * The ticks travel through a table that ties each row to a field of the show, so reading and
 * writing share one list. The folder takes a second way: it is preset in panelFileRef before the
 * panel runs and compared with the show's folder afterwards. The pictures are then loaded again
 * and the windows repainted.
 */
#include "editor/dialogs/advanced_options.h"

#include "editor/dialogs/dialog_panel.h"
#include "editor/shell/cursor_shapes.h"
#include "editor/shell/editor_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/path_parts.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/picture_loader.h"
#include "show/settings.h"
#include "show/show.h"

#include <cstdio>
#include <cstring>

namespace {

// The order is also the index into the labels and values, so a row moved here must move in
// advancedOptionLabels too.
enum Row { FlopFieldOrder, FlopTopField, AlternativeFolder, ShowPicErrors, VideoSafe, FeatherAlpha };

const int32_t PanelX = 50, PanelY = 50;

uint8_t ticked(const PanelText& value) { return value[0] == '1' ? 1 : 0; }

void tick(PanelText& value, uint8_t on) { setPanelText(value, on ? "1" : ""); }

// A checked option of the show and its row.
struct CheckedOption {
    Row row;
    // A pointer to member, so the same table serves whichever show is passed in.
    uint8_t Show::*option;
    const char* setting;
};
// The folder row has no entry because it holds a path and not a tick.
const CheckedOption CheckedOptions[] = {
    {FlopFieldOrder, &Show::fieldSwap, "FieldSwap"},
    {FlopTopField, &Show::flopTopField, "FlopTopField"},
    {ShowPicErrors, &Show::showPicErrors, "ShowPicError"},
    {VideoSafe, &Show::videoColours, "VideoColors"},
    {FeatherAlpha, &Show::featherAlpha, "AlphaBlur"},
};

void reloadPictures(Show& show) {
    setCursorShape(CursorHourglass);
    // The second bound keeps the index inside the slot arrays should the count ever be larger.
    for (int32_t slot = 0; slot < show.pictureCount && slot < SlotCount; ++slot) {
        // A copy, because LoadPicture also gets the show and could change the entry it is reading
        // from.
        const FileSpec file = show.files[slot];
        LoadPicture(show, file, slot);
    }
    // The repaints follow the loading so that they show the new pixels. The owner and both links
    // may be null, and are then passed over.
    if (dialogOwner) dialogOwner->paint();
    SetCurrentFrame(show, currentFrame, false);
    if (editorLinks.redrawTimeline) editorLinks.redrawTimeline();
    if (editorLinks.redrawStage) editorLinks.redrawStage();
    setCursorShape(CursorArrowShape);
}

}  // namespace

const char* const advancedOptionLabels[AdvancedOptionRows] = {
    "@CFlop Field Order", "@CFlop Top Field",   "@FAlternative Image Folder",
    "@CShow Pic Errors",  "@CVideoSafe Color?", "@CFeather Alpha?",
};

void advancedOptionValues(const Show& show, PanelText* values) {
    for (int32_t r = 0; r < AdvancedOptionRows; ++r) values[r][0] = '\0';
    for (const CheckedOption& c : CheckedOptions) tick(values[c.row], show.*c.option);
    setPanelText(values[AlternativeFolder], show.altImageFolder.path);
    // The preset doubles as the mark for "nothing chosen": takeAdvancedOptions compares it with
    // the show's folder. The copy takes the full length of the panel's array, so the show's array
    // must not be shorter.
    std::memcpy(panelFileRef.path, show.altImageFolder.path, sizeof panelFileRef.path);
    panelFileRef.path[sizeof panelFileRef.path - 1] = '\0';
}

bool takeAdvancedOptions(Show& show, const PanelText* values) {
    bool changed = false;
    for (const CheckedOption& c : CheckedOptions) {
        const uint8_t on = ticked(values[c.row]);
        // Video-safe colours and feathering are stored with the show; the
        // others are settings only.
        if (show.*c.option != on && (c.option == &Show::videoColours || c.option == &Show::featherAlpha))
            changed = true;
        // Written only after the comparison above, which needs the old value.
        show.*c.option = on;
    }
    // The folder of the file the folder dialog chose, up to its last
    // separator; without a choice the preset is still there and the folder
    // stays as it was (even one written without its closing separator).
    char folder[sizeof panelFileRef.path];
    std::memcpy(folder, panelFileRef.path, sizeof folder);
    folder[sizeof folder - 1] = '\0';
    if (std::strcmp(folder, show.altImageFolder.path) != 0) {
        // Reached only when the path differs. Run on an untouched preset such as "C:\Art", the cut
        // would take Art for a file name and lose it.
        directoryPart(folder);
        std::snprintf(show.altImageFolder.path, sizeof show.altImageFolder.path, "%s", folder);
    }
    // Each OK writes the settings, even when the answer is false, since that answer speaks only of
    // what the show stores.
    PutSettingInt("FlopTopField", show.flopTopField);
    PutSetting("AltImageFolder", show.altImageFolder.path);
    PutSettingInt("ShowPicError", show.showPicErrors);
    PutSettingInt("FieldSwap", show.fieldSwap);
    PutSettingInt("VideoColors", show.videoColours);
    PutSettingInt("AlphaBlur", show.featherAlpha);
    return changed;
}

void advancedOptions(EditorWindow* host) {
    if (theShow == nullptr || host == nullptr) return;
    PanelText labels[AdvancedOptionRows];
    PanelText values[AdvancedOptionRows];
    for (int32_t r = 0; r < AdvancedOptionRows; ++r) setPanelText(labels[r], advancedOptionLabels[r]);
    advancedOptionValues(*theShow, values);
    // The && keeps takeAdvancedOptions from running unless the panel was confirmed, so Cancel
    // leaves the options alone, and the show becomes dirty only for a stored option that changed.
    if (runPanel(host, PanelX, PanelY, AdvancedOptionRows, labels, values, "Advanced Options") == 1 &&
        takeAdvancedOptions(*theShow, values))
        theShow->dirty = 1;
    reloadPictures(*theShow);
}
