/*
 * Edits a show's keyframes and picture slots in place. Key edits look up a slot's valid key count,
 * save the old state with PushUndo, change the table and mark the show dirty; the picture
 * operations are built on CopyPicture and push no undo record. Besides the Show, the code reads
 * editorLinks and reads and moves the shared currentFrame.
 */
#include "show/editing.h"

#include "platform/platform.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/show.h"
#include "show/undo.h"

#include <cstdint>
#include <cstring>

namespace {

// Without a timeline the snap distance is 4 frames.
const int32_t DefaultSnapFrames = 4;
// Matches must be closer than the distance, so 2 still reaches one frame to either side.
const int32_t MinimumSnapFrames = 2;
// 1/30 as a 32-bit float, slightly above a thirtieth: at a scale of 30 the
// distance is 4, not 3.
const float ThirtiethOfSecond = 0.033333335f;
const int32_t NearKeyFrames = 4;
// Keys at or beyond this time are never picked as the smallest by the sort.
const int32_t SortTimeLimit = 0x0FFFFFFF;
// The editor adds keys up to one below the table size.
const int32_t MaxEditorKeys = MaxKeys - 1;

int32_t ClampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int64_t Distance(int64_t a, int64_t b) { return a < b ? b - a : a - b; }

// The distance grows with the timeline scale: 30 gives 4 frames, while 10 gives 1, which is raised
// to the minimum of 2.
int32_t SnapFrames() {
    if (!editorLinks.timelineScale) return DefaultSnapFrames;
    const float perScale = static_cast<float>(*editorLinks.timelineScale) * ThirtiethOfSecond;
    const int32_t d = TruncToInt32(perScale * 4.0);
    return d < MinimumSnapFrames ? MinimumSnapFrames : d;
}

// First keyframe of the slot within `distance` frames of `frame`, or -1.
int32_t KeyWithin(const Show& show, int32_t slot, int64_t frame, int64_t distance) {
    const int32_t n = KeysInUse(show, slot);
    for (int32_t k = 0; k < n; ++k)
        if (Distance(frame, show.keys[slot][k].time) < distance) return k;
    return -1;
}

bool PictureInUse(const Show& show, int32_t slot) {
    return slot >= 0 && slot < show.pictureCount && slot < MaxPictures;
}

int32_t PicturesInUse(const Show& show) {
    if (show.pictureCount < 0) return 0;
    return show.pictureCount > MaxPictures ? MaxPictures : show.pictureCount;
}

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < SlotCount; }

}  // namespace

// A count outside 1..MaxKeys is treated as no keys at all, not clamped, so callers need only test
// for 0 before they index the table.
int32_t KeysInUse(const Show& show, int32_t slot) {
    if (!ValidSlot(slot)) return 0;
    const int32_t n = show.keyCounts[slot];
    return n >= 1 && n <= MaxKeys ? n : 0;
}

// The caller must have checked slot and index and saved the undo record. For the last key the move
// length is zero and only the count changes.
void RemoveKey(Show& show, int32_t index, int32_t slot) {
    const int32_t n = show.keyCounts[slot];
    KeyFrame* keys = show.keys[slot];
    std::memmove(&keys[index], &keys[index + 1], sizeof(KeyFrame) * (n - 1 - index));
    show.keyCounts[slot] = n - 1;
}

int32_t KeyCurrentFrame(Show& show) {
    const int32_t s = show.selectedPicture;
    const int32_t n = KeysInUse(show, s);
    if (n == 0 || show.locks[s]) return 0;

    if (currentFrame > static_cast<int64_t>(show.showLength) - 1)
        currentFrame = ClampToInt32(static_cast<int64_t>(show.showLength) - 1);

    const int64_t d = SnapFrames();
    int32_t i;
    // Near the start the first key is always chosen: with d = 4, frames 0 to 7 rewrite key 0,
    // whatever other keys lie there.
    if (currentFrame < 2 * d) {
        i = 0;
    } else {
        i = KeyWithin(show, s, currentFrame, d);
        if (i < 0) i = n;
    }

    KeyFrame state;
    if (editorLinks.stageCache)
        state = editorLinks.stageCache[s];
    else
        EvaluatePicture(show, state, s, currentFrame, 0);

    const bool adding = i == n;
    if (adding && n >= MaxEditorKeys) return 0;
    // A rewritten key keeps its own time, even when the current frame is a few frames away.
    const int32_t time = adding ? currentFrame : show.keys[s][i].time;

    if (!show.autoAddKey || adding) PlatformBeep();
    // The time and state were taken above, so this step does not affect the key being stored. The
    // rate is rounded to whole frames: 2997 advances by 30.
    if (!show.autoAddKey && (adding || i == 0))
        currentFrame = ClampToInt32(static_cast<int64_t>(currentFrame) +
                                    (static_cast<int64_t>(frameRate100) + 50) / 100);

    KeyFrame record;
    if (adding) {
        InitKeyFrame(record);
        record.time = time;
    } else {
        record = show.keys[s][i];
    }
    // This has to come before the table changes. An added key's record carries only its time on
    // top of the initial values; a rewrite saves the old key under its index.
    PushUndo(show, record, adding ? UndoKeyAdded : i, s);

    KeyFrame& key = show.keys[s][i];
    // Read before the assignment below, which overwrites it when i is 0.
    const float firstReserved9 = show.keys[s][0].reserved9;
    key = state;
    key.time = time;
    key.tag54 = 0;
    key.reserved9 = firstReserved9;
    if (adding) {
        key.easeCode = 0;
        show.keyCounts[s] = n + 1;
    }

    // A new key was appended at the end and is moved into place here, so `i` may no longer name it
    // afterwards.
    SortKeys(show, s);
    SetCurrentFrame(show, currentFrame, true);
    show.dirty = 1;
    return adding ? 1 : 0;
}

void DeleteKey(Show& show, int32_t index, int32_t slot) {
    const int32_t n = KeysInUse(show, slot);
    // The last remaining key cannot be deleted, as a slot with a count of 0 would be taken as
    // having no valid keys.
    if (n < 2 || index < 0 || index >= n) return;
    PushUndo(show, show.keys[slot][index], UndoKeyDeleted, slot);
    RemoveKey(show, index, slot);
    show.dirty = 1;
}

// Selection sort in place. Equal times can change order: 5a, 5b, 3 becomes 3, 5b, 5a.
void SortKeys(Show& show, int32_t slot) {
    const int32_t n = KeysInUse(show, slot);
    if (n == 0) return;
    KeyFrame* keys = show.keys[slot];
    for (int32_t i = 0; i < n; ++i) {
        int32_t smallest = SortTimeLimit;
        int32_t at = i;
        for (int32_t j = i; j < n; ++j) {
            if (keys[j].time < smallest) {
                smallest = keys[j].time;
                at = j;
            }
        }
        if (at != i) {
            const KeyFrame held = keys[i];
            keys[i] = keys[at];
            keys[at] = held;
        }
    }
}

// Returns the first match in table order, not the nearest: with keys at 10 and 12, frame 12 finds
// the one at 10.
int32_t FindKeyNear(const Show& show, int32_t frame) {
    return KeyWithin(show, show.selectedPicture, frame, NearKeyFrames);
}

int32_t ShiftKeys(Show& show, int32_t after, int32_t delta) {
    const int32_t s = show.selectedPicture;
    const int32_t n = KeysInUse(show, s);
    if (n == 0) return 0;
    for (int32_t k = 0; k < n; ++k) {
        KeyFrame& key = show.keys[s][k];
        if (key.time <= after) continue;
        PushUndo(show, key, k, s);
        // The sum is formed in 64 bits so that a large delta is clamped to 0..showLength and does
        // not overflow. The loop never reorders keys, so the index k given to the undo record
        // stays right.
        int64_t time = static_cast<int64_t>(key.time) + delta;
        if (time <= 0) time = 0;
        if (time > show.showLength) time = show.showLength;
        key.time = static_cast<int32_t>(time);
    }
    show.dirty = 1;
    return 1;
}

int32_t CopyPicture(Show& show, int32_t dest, int32_t source) {
    if (!ValidSlot(dest) || !ValidSlot(source)) return 0;
    show.dirty = 1;
    if (dest == source) return 1;
    // The count is copied as it stands; only the length for memcpy is clamped to the table.
    int32_t n = show.keyCounts[source];
    show.keyCounts[dest] = n;
    if (n < 0) n = 0;
    if (n > MaxKeys) n = MaxKeys;
    std::memcpy(show.keys[dest], show.keys[source], sizeof(KeyFrame) * n);
    show.files[dest] = show.files[source];
    // A failed pixel copy is reported through the result, but the remaining fields are copied all
    // the same.
    const bool copied = show.pictureImages[source].CopyPixelsTo(&show.pictureImages[dest], true);
    show.tintColours[dest] = show.tintColours[source];
    show.brushes[dest] = show.brushes[source];
    show.reservedA[dest] = show.reservedA[source];
    show.reservedB[dest] = show.reservedB[source];
    show.locks[dest] = show.locks[source];
    return copied ? 1 : 0;
}

int32_t DeletePicture(Show& show, int32_t slot) {
    if (!ValidSlot(slot)) return 0;
    if (!PictureInUse(show, slot)) return 1;
    const int32_t count = PicturesInUse(show) - 1;
    show.pictureCount = count;
    // Ascending order reads each slot before it is overwritten: deleting 1 of 4 copies 2 to 1,
    // then 3 to 2, and resets slot 3.
    for (int32_t i = slot; i < count; ++i) CopyPicture(show, i, i + 1);
    // The slot that fell out of use keeps its keys, file, image and tint.
    show.keyCounts[count] = 1;
    show.brushes[count] = BrushNormal;
    show.reservedA[count] = 0;
    show.reservedB[count] = 0;
    show.locks[count] = 0;
    show.dirty = 1;
    return 1;
}

int32_t InsertPictureCopy(Show& show, int32_t after, int32_t source) {
    if (!ValidSlot(after) || !ValidSlot(source) || after == source) return 0;
    const int32_t count = PicturesInUse(show);
    if (!PictureInUse(show, after) || count >= MaxPictures) return 0;
    // The shift moves or overwrites slots after+1..count.
    if (source > after && source <= count) return 0;
    // The highest slot moves first so that none is lost: with 4 pictures and after = 1, 3 goes to
    // 4 and 2 to 3, which frees slot 2.
    for (int32_t i = count - 1; i > after; --i) CopyPicture(show, i + 1, i);
    CopyPicture(show, after + 1, source);
    show.pictureCount = count + 1;
    show.dirty = 1;
    return 1;
}

// Places the picture directly behind `target`. The scratch copy is needed because the deletion
// overwrites or resets the original slot; the deletion also makes room for the insertion.
int32_t MovePicture(Show& show, int32_t target, int32_t moved) {
    if (!PictureInUse(show, target) || !PictureInUse(show, moved) || target == moved) return 0;
    CopyPicture(show, ScratchSlot, moved);
    DeletePicture(show, moved);
    // Deleting a lower slot shifts the target down: moving 1 behind 3 inserts after 2, while
    // moving 3 behind 1 still inserts after 1.
    InsertPictureCopy(show, moved < target ? target - 1 : target, ScratchSlot);
    show.dirty = 1;
    return 1;
}
