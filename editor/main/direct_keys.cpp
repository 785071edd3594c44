#include "editor/main/direct_keys.h"

#include "editor/main/main_commands.h"
#include "editor/main/main_window.h"
#include "show/editing.h"
#include "show/interpolation.h"
#include "show/show.h"

namespace {

void deleteKey(MainWindow& w) { runCommand(w, CommandDelete); }

void keyCurrentFrame(MainWindow&) {
    if (theShow) KeyCurrentFrame(*theShow);
}

void stepFrame(int32_t step) {
    if (theShow == nullptr) return;
    SetCurrentFrame(*theShow, currentFrame + step, true);
    // The stage's timecode box and slider follow here.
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

}  // namespace

// Playback keys (space, P, L, J, R, K, 0) join the table with the stage.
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
    {33, KeyDownOrCharacter, previousPicture},
    {34, KeyDownOrCharacter, nextPicture},
    {100, KeyDownOrCharacter, preview},
};
const int32_t directKeyCount = sizeof directKeys / sizeof directKeys[0];

bool runDirectKey(MainWindow& window, int32_t code, bool character) {
    const uint8_t when = character ? CharacterOnly : KeyDownOnly;
    for (const DirectKey& key : directKeys) {
        if (key.code != code || !(key.when & when)) continue;
        key.run(window);
        return true;
    }
    return false;
}
