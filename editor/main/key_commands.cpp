// Cut, Copy, Paste and Delete of keyframes through the show's clipboard.
#include "editor/main/command_actions.h"
#include "editor/main/main_window.h"
#include "editor/shell/system_services.h"
#include "show/editing.h"
#include "show/interpolation.h"
#include "show/show.h"
#include "show/undo.h"

#include <cstring>

namespace {

// The selected picture's keyframe `k`, when it is one in use.
bool selectedPictureKey(const Show& show, int32_t k, KeyFrame& key) {
    const int32_t slot = show.selectedPicture;
    if (k < 0 || k >= KeysInUse(show, slot)) return false;
    show.GetKey(k, key, slot);
    return true;
}

// The first keyframe of a picture is never removed.
void removeSelectedKey(MainWindow& window, bool toClipboard) {
    if (theShow == nullptr) return;
    Show& show = *theShow;
    const int32_t k = show.selectedKey;
    KeyFrame key;
    if (k <= 0 || !selectedPictureKey(show, k, key)) return;
    if (toClipboard) show.keyClipboard = key;
    DeleteKey(show, k, show.selectedPicture);
    // Until a paint finds another, no key is selected: a second Delete
    // before it must not take the next key.
    show.selectedKey = -1;
    SetCurrentFrame(show, currentFrame, true);
    window.updateEditMenu();
    beep(0);
}

}  // namespace

void copyKey(MainWindow& window) {
    if (theShow == nullptr) return;
    KeyFrame key;
    if (!selectedPictureKey(*theShow, theShow->selectedKey, key)) return;
    theShow->keyClipboard = key;
    window.updateEditMenu();
}

void cutKey(MainWindow& window) { removeSelectedKey(window, true); }

void deleteSelectedKey(MainWindow& window) { removeSelectedKey(window, false); }

void pasteKey(MainWindow& window) {
    if (theShow == nullptr) return;
    Show& show = *theShow;
    const int32_t slot = show.selectedPicture;
    // A locked picture takes no keys: nothing is overwritten.
    if (show.keyClipboard.time == NoNumber || slot < 0 || slot >= SlotCount || show.locks[slot]) {
        beep(0);
        return;
    }
    const int32_t f = currentFrame;
    int32_t k = show.selectedKey;
    KeyFrame key;
    if (k >= 0) {
        beep(0);
        if (!selectedPictureKey(show, k, key)) return;
        PushUndo(show, key, k, slot);
    } else {
        // Keying the frame is journalled; undoing it undoes the paste too.
        KeyCurrentFrame(show);
        k = FindKeyNear(show, f);
        if (!selectedPictureKey(show, k, key)) return;
    }
    // The values up to the time; the time and the words after it stay.
    std::memcpy(&key, &show.keyClipboard, offsetof(KeyFrame, time));
    show.SetKey(k, key, slot);
    show.dirty = 1;
    SetCurrentFrame(show, f, true);
    window.updateEditMenu();
}
