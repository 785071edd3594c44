// The timeline's press, move and release: scrubbing, key drags (with Shift
// the later keys follow; a drop at the very start deletes) and track drags
// that reorder the pictures.
#include "editor/dialogs/keyframe_options.h"
#include "editor/main/main_window.h"
#include "editor/shell/cursor_shapes.h"
#include "editor/shell/drawing.h"
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_window.h"
#include "show/editing.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/show.h"
#include "show/undo.h"

#include <climits>
#include <cstring>

namespace {

const int32_t NoDrawing = INT_MIN;
// The last inverted drawings, erased by drawing them again.
int32_t ghostX = NoDrawing;
int32_t trackBarTop = NoDrawing;

Rect ghostBox(int32_t x, int32_t top) { return Rect{x - 6, top, x + 6, top + MarkSize}; }

Rect trackBar(int32_t top, int32_t clientWidth) { return Rect{3, top, clientWidth - 6, top + 13}; }

// Where a dragged record went when the keys were sorted.
int32_t indexOfRecord(const Show& show, int32_t slot, const KeyFrame& record) {
    const int32_t n = KeysInUse(show, slot);
    for (int32_t j = 0; j < n; ++j)
        if (std::memcmp(&show.keys[slot][j], &record, sizeof record) == 0) return j;
    return -1;
}

}  // namespace

void TimelineWindow::moveGhost(int32_t x) {
    const int32_t top = 16 + TrackSpacing * selectedTrackRow() - verticalScrollPosition();
    WindowCanvas canvas(window);
    if (ghostX != NoDrawing) invertEllipse(ghostBox(ghostX, top), 1, PS_SOLID);
    ghostX = x;
    if (ghostX != NoDrawing) invertEllipse(ghostBox(ghostX, top), 1, PS_SOLID);
}

void TimelineWindow::moveTrackBar(int32_t y) {
    Rect client;
    if (!clientRect(client)) return;
    WindowCanvas canvas(window);
    if (trackBarTop != NoDrawing) invertRect(trackBar(trackBarTop, client.width()), 2, PS_SOLID);
    trackBarTop = y == NoDrawing ? NoDrawing : (y - 12) / TrackSpacing * TrackSpacing + 16;
    if (trackBarTop != NoDrawing) invertRect(trackBar(trackBarTop, client.width()), 2, PS_SOLID);
}

void TimelineWindow::press(int32_t x, int32_t y) {
    if (theShow == nullptr) return;
    SetCapture(window);
    movedKey = -1;
    pressX = x + horizontalScrollPosition();
    dragKey = keyAt(x, y);
    trackDragging = false;
    if (dragKey == 0 && allRows() && theShow->pictureCount > 1) {
        trackDragging = true;
        pressX = trackRowAt(y + verticalScrollPosition());
        trackBarTop = NoDrawing;
        moveTrackBar(y);
        ghostX = NoDrawing;
    } else if (dragKey < 0) {
        scrubbing = true;
    } else {
        ghostX = NoDrawing;
    }
}

void TimelineWindow::move(int32_t x, int32_t y) {
    if (theShow == nullptr) return;
    if (scrubbing) {
        // The stage follows the frame; the timeline waits for the release.
        SetCurrentFrame(*theShow, frameAt(x + horizontalScrollPosition()), false);
        if (editorLinks.redrawStage) editorLinks.redrawStage();
    } else if (dragKey > 0) {
        moveGhost(x);
        // The stage's timecode box tells the frame the key would go to.
        if (stageWindow) stageWindow->drawTimecodeAndSlider(frameAt(x + horizontalScrollPosition()), -1);
    } else if (trackDragging) {
        moveTrackBar(y);
        setCursorShape(CursorHand);
    } else {
        const int32_t key = keyAt(x, y);
        if (key > 0)
            setCursorShape(CursorSizeWestEast);
        else if (key == 0 && allRows())
            setCursorShape(CursorHand);
        else if (key < 0)
            setCursorShape(CursorArrowShape);
    }
}

void TimelineWindow::dropKey(int32_t target) {
    Show& show = *theShow;
    const int32_t slot = show.selectedPicture;
    if (dragKey >= KeysInUse(show, slot)) return;
    KeyFrame key;
    show.GetKey(dragKey, key, slot);
    if (key.time == target) {
        movedKey = dragKey;
        return;
    }
    const KeyFrame before = key;
    key.time = target;
    show.SetKey(dragKey, key, slot);
    SortKeys(show, slot);
    show.dirty = 1;
    movedKey = indexOfRecord(show, slot, key);
    // The journal restores a changed key by its index: a key the sort moved
    // to another index is journalled as removed and added instead, so that
    // Undo never overwrites the key that took its place.
    if (movedKey == dragKey) {
        PushUndo(show, before, dragKey, slot);
    } else {
        PushUndo(show, before, UndoKeyDeleted, slot);
        PushUndo(show, key, UndoKeyAdded, slot);
    }
    // Dropped at the very start of the show: the key goes.
    const int32_t limit = timeScale / 2 < 5 ? timeScale / 2 : 5;
    if (target < limit && movedKey >= 0) {
        DeleteKey(show, movedKey, slot);
        movedKey = -1;
    }
}

void TimelineWindow::release(int32_t x, int32_t y, bool shift) {
    if (GetCapture() == window) ReleaseCapture();
    if (theShow == nullptr) return;
    Show& show = *theShow;
    scrubbing = false;
    const int32_t row = trackRowAt(y + verticalScrollPosition());
    const int32_t target = frameAt(x + horizontalScrollPosition());
    const int32_t pressFrame = frameAt(pressX);
    const bool keyDrag = dragKey > 0 && !trackDragging;
    if (keyDrag && target != pressFrame && shift) ShiftKeys(show, pressFrame, target - pressFrame);
    // A key drag keeps the picture it started on, whatever row it ends over.
    if (allRows() && !keyDrag && row != show.selectedPicture) show.SelectPicture(row < 0 ? 0 : row);
    if (trackDragging) {
        moveTrackBar(NoDrawing);
        MovePicture(show, show.selectedPicture, pressX);
    }
    if (keyDrag) {
        moveGhost(NoDrawing);
        dropKey(target);
    }
    dragKey = -1;
    trackDragging = false;
    SetCurrentFrame(show, target, true);
    if (mainWindow) {
        const int32_t slot = show.selectedPicture;
        mainWindow->paintStatus(editorLinks.stageCache && slot >= 0 && slot < SlotCount ? &editorLinks.stageCache[slot]
                                                                                        : nullptr);
    }
}

void TimelineWindow::rightRelease(int32_t x, int32_t y) {
    if (theShow == nullptr || stageWindow == nullptr || stageWindow->window == nullptr) return;
    Show& show = *theShow;
    const int32_t slot = show.selectedPicture;
    const int32_t k = keyAt(x, y);
    if (k < 0 || k >= KeysInUse(show, slot)) return;
    Rect mine, stage;
    if (!windowRect(mine) || !stageWindow->windowRect(stage)) return;
    const int32_t f = frameAt(x + horizontalScrollPosition());
    KeyFrame key;
    show.GetKey(k, key, slot);
    KeyFrame edited = key;
    // Journalled only when confirmed: a cancelled panel keeps the redo steps.
    if (keyframeOptions(stageWindow, (mine.left - stage.left) + x, stage.height() - 340, edited, false)) {
        PushUndo(show, key, k, slot);
        show.SetKey(k, edited, slot);
        show.dirty = 1;
    }
    SetCurrentFrame(show, f, false);
    paint();
    stageWindow->paint();
}

void TimelineWindow::resetDrag() {
    if (GetCapture() == window) ReleaseCapture();
    if (dragKey > 0) moveGhost(NoDrawing);
    if (trackDragging) moveTrackBar(NoDrawing);
    dragKey = -1;
    scrubbing = false;
    trackDragging = false;
}
