#include "editor/main/direct_keys.h"

#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "editor/shell/editor_windows.h"
#include "editor/stage/stage_window.h"
#include "show/editing.h"
#include "show/interpolation.h"
#include "show/show.h"

namespace {

void deleteKey(MainWindow& w) { runCommand(w, CommandDelete); }

void keyCurrentFrame(MainWindow&) {
    if (theShow) KeyCurrentFrame(*theShow);
}

// The refresh draws the stage's timecode box and slider too.
void stepFrame(int32_t step) {
    if (theShow == nullptr) return;
    SetCurrentFrame(*theShow, currentFrame + step, true);
}
void nextFrame(MainWindow&) { stepFrame(+1); }
void previousFrame(MainWindow&) { stepFrame(-1); }

void firstFrame(MainWindow&) {
    if (theShow) SetCurrentFrame(*theShow, 0, true);
}
void lastFrame(MainWindow&) {
    if (theShow) SetCurrentFrame(*theShow, theShow->showLength - 1, true);
}

void previousPicture(MainWindow& w) { selectPictureBy(w, -1); }
void nextPicture(MainWindow& w) { selectPictureBy(w, +1); }

// The first keyframe after the current frame, from the selected picture on;
// frame 0 when there is none.
void nextKeyframe(MainWindow&) {
    if (theShow == nullptr) return;
    for (int32_t p = theShow->selectedPicture; p >= 0 && p < theShow->pictureCount && p < SlotCount; ++p) {
        for (int32_t j = 0; j < theShow->keyCounts[p] && j < MaxKeys; ++j) {
            KeyFrame key;
            theShow->GetKey(j, key, p);
            if (key.time > currentFrame) {
                SetCurrentFrame(*theShow, key.time, true);
                return;
            }
        }
    }
    SetCurrentFrame(*theShow, 0, true);
}

void preview(MainWindow& w) { w.previewFrame(); }

void play(int32_t direction) {
    if (stageWindow) stageWindow->play(direction);
}
void playForwards(MainWindow&) { play(+1); }
void playBackwards(MainWindow&) { play(-1); }
void stopPlaying(MainWindow&) { play(0); }
// From the first frame; the frame is not evaluated before playback does.
void playFromStart(MainWindow&) {
    currentFrame = 0;
    play(+1);
}

}  // namespace

const DirectKey directKeys[] = {
    // Backspace deletes on its key-down only: one key press, one key; the
    // character 8 is also Ctrl+H, and 9 Ctrl+I.
    {8, KeyDownOnly, deleteKey},
    // The full stop's character is also 46: only the Delete key deletes.
    {46, KeyDownOnly, deleteKey},
    {9, KeyDownOnly, nextKeyframe},
    {13, KeyDownOnly, keyCurrentFrame},
    {43, KeyDownOrCharacter, nextFrame},
    {45, KeyDownOrCharacter, previousFrame},
    {36, KeyDownOrCharacter, firstFrame},
    {35, KeyDownOrCharacter, lastFrame},
    // On the stage Page Up and Down size the picture instead.
    {33, KeyDownOrCharacter, previousPicture, FromMain | FromTimeline},
    {34, KeyDownOrCharacter, nextPicture, FromMain | FromTimeline},
    {100, KeyDownOrCharacter, preview},
    {32, KeyDownOrCharacter, playForwards},
    {80, KeyDownOrCharacter, playForwards},
    {112, KeyDownOrCharacter, playForwards},
    {96, KeyDownOrCharacter, playForwards},
    {76, KeyDownOrCharacter, playForwards},
    {108, KeyDownOrCharacter, playForwards},
    {74, KeyDownOrCharacter, playBackwards},
    {106, KeyDownOrCharacter, playBackwards},
    {82, KeyDownOrCharacter, playBackwards},
    {114, KeyDownOrCharacter, playBackwards},
    {75, KeyDownOrCharacter, stopPlaying},
    {107, KeyDownOrCharacter, stopPlaying},
    {48, KeyDownOrCharacter, playFromStart},
};
const int32_t directKeyCount = sizeof directKeys / sizeof directKeys[0];

bool runDirectKey(MainWindow& window, int32_t code, bool character, int32_t origin) {
    const uint8_t when = character ? CharacterOnly : KeyDownOnly;
    const uint8_t from = static_cast<uint8_t>(1u << origin);
    for (const DirectKey& key : directKeys) {
        if (key.code != code || !(key.when & when) || !(key.from & from)) continue;
        key.run(window);
        return true;
    }
    return false;
}
