// Load, Change and Delete Picture, Undo and Redo, the stage's zoom and its
// view checks.
#include "editor/main/command_actions.h"
#include "editor/main/initial_folder.h"
#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/main/picture_file_filter.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/menu_bar.h"
#include "editor/shell/modal_dialogs.h"
#include "editor/stage/stage_geometry.h"
#include "editor/stage/stage_window.h"
#include "show/editing.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/picture_loader.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/undo.h"

#include <cstdio>

namespace {

const int32_t SwapSlot = 31;
const int32_t NewPicture = -1;

// The show laid out again, at `frame`, the timeline and the stage repainted.
void showPicturesAgain(MainWindow& w, int32_t frame) {
    w.handleMessage(WM_SIZE, 0, 0);
    if (theShow) SetCurrentFrame(*theShow, frame, false);
    if (editorLinks.redrawTimeline) editorLinks.redrawTimeline();
    if (stageWindow) stageWindow->paint();
}

// A new picture's slot as a new picture has it, whatever a show before left there.
void startClean(Show& show, int32_t slot) {
    const KeyFrame placed = show.keys[slot][0];
    InitKeyFrame(show.keys[slot][0]);
    KeyFrame& key = show.keys[slot][0];
    key.centreX = placed.centreX;
    key.centreY = placed.centreY;
    key.width = placed.width;
    key.height = placed.height;
    show.keyCounts[slot] = 1;
    show.brushes[slot] = BrushNormal;
    show.tintColours[slot] = 255;
    show.locks[slot] = 0;
}

bool choosePicture(MainWindow& w, FileSpec& file) {
    PictureFileFilter filter(theShow->jpegAvailable != 0);
    FileSpec folder = initialFolder();
    if (!openFileDialog(&w, file, filter.text, &folder)) return false;
    rememberFolder(file);
    return true;
}

}  // namespace

void loadPicture(MainWindow& w) {
    if (theShow == nullptr) return;
    if (theShow->pictureCount >= MaxPictures) {
        char text[MessageTextCapacity];
        std::snprintf(text, sizeof text,
                      "The show holds %d pictures, as many as it can. Delete a picture before loading another.",
                      MaxPictures);
        messageBox(text, NoNumber);
        return;
    }
    FileSpec file = {};
    if (!choosePicture(w, file)) return;
    bool loaded = false;
    const int32_t slot = LoadPicture(*theShow, file, NewPicture, &loaded);
    if (!loaded || slot <= 0 || slot >= MaxPictures) {
        if (loaded && slot == 0) startClean(*theShow, 0);
        showPicturesAgain(w, 0);
        return;
    }
    startClean(*theShow, slot);
    // The new picture becomes picture 0: first in the list, drawn on top.
    CopyPicture(*theShow, SwapSlot, slot);
    CopyPicture(*theShow, slot, 0);
    CopyPicture(*theShow, 0, SwapSlot);
    theShow->SelectPicture(0);
    w.updatePictureMenu(0);
    showPicturesAgain(w, 0);
}

void changePicture(MainWindow& w) {
    if (theShow == nullptr || theShow->pictureCount <= 0) return;
    const int32_t slot = theShow->selectedPicture;
    FileSpec file = {};
    if (!choosePicture(w, file)) return;
    bool loaded = false;
    LoadPicture(*theShow, file, slot, &loaded);
    // A file that could not be read leaves the picture as it was (the
    // reader has said why when picture errors are shown).
    if (!loaded) return;
    theShow->SelectPicture(0);
    showPicturesAgain(w, 0);
}

void deletePicture(MainWindow& w) {
    if (theShow == nullptr || theShow->pictureCount <= 0) return;
    if (askYesNo("Are you sure?", "Delete Picture") == 1) DeletePicture(*theShow, theShow->selectedPicture);
    w.updatePictureMenu(theShow->selectedPicture);
    showPicturesAgain(w, currentFrame);
}

void undoEdit(MainWindow& w) {
    if (theShow == nullptr) return;
    Undo(*theShow);
    SetCurrentFrame(*theShow, currentFrame, true);
    w.updateEditMenu();
}

void redoEdit(MainWindow& w) {
    if (theShow == nullptr) return;
    Redo(*theShow);
    SetCurrentFrame(*theShow, currentFrame, true);
    w.updateEditMenu();
}

void zoomStageIn(MainWindow&) {
    if (stageWindow == nullptr) return;
    stageWindow->zoom = zoomedIn(stageWindow->zoom);
    storeStageZoom();
}

void zoomStageOut(MainWindow&) {
    if (stageWindow == nullptr) return;
    stageWindow->zoom = zoomedOut(stageWindow->zoom);
    storeStageZoom();
}
