/*
 * Walks keyframe edits back and forward through a ring whose entries trade places with the show's
 * keyframes. PushUndo writes one past undoTop. Undo swaps at undoTop and then steps back, while
 * Redo steps forward and then swaps, so both meet the same entry. undoCount and redoCount limit
 * how far each may go, since the ring itself does not tell which entries are live.
 */
#include "show/undo.h"

#include "show/editing.h"
#include "show/show.h"

#include <cstring>

namespace {

// The remainder takes the sign of index, so -1 is brought round to 31, while 32 becomes 0.
int32_t RingIndex(int32_t index) {
    const int32_t r = index % UndoDepth;
    return r < 0 ? r + UndoDepth : r;
}

// A count of steps moved by one, kept within 0..32 even when it was not.
int32_t StepCount(int32_t count, int32_t delta) {
    if (count < 0) count = 0;
    if (count > UndoDepth) count = UndoDepth;
    count += delta;
    if (count < 0) return 0;
    return count > UndoDepth ? UndoDepth : count;
}

// Entry and keyframe share their first 52 bytes; the last four carry slot
// and operation in the journal, the tags in a keyframe.
UndoEntry JournalRecord(const KeyFrame& key, int32_t operation, int32_t slot) {
    UndoEntry entry;
    std::memcpy(&entry, &key, sizeof entry);
    entry.slot = static_cast<uint16_t>(slot);
    entry.operation = static_cast<uint16_t>(operation);
    return entry;
}

// The entry's 56 bytes as a keyframe stored by an edit: tag54 cleared.
KeyFrame StoredKey(const UndoEntry& entry) {
    KeyFrame key;
    std::memcpy(&key, &entry, sizeof key);
    key.tag54 = 0;
    return key;
}

}  // namespace

void PushUndo(Show& show, const KeyFrame& record, int32_t operation, int32_t slot) {
    if (slot < 0 || slot >= SlotCount || operation < 0 || operation > 0xFFFF) return;
    show.undoTop = RingIndex(RingIndex(show.undoTop) + 1);
    show.undoJournal[show.undoTop] = JournalRecord(record, operation, slot);
    // A 33rd push overwrites the oldest entry, and the count stays at 32.
    show.undoCount = StepCount(show.undoCount, 1);
    show.redoCount = 0;
}

void Undo(Show& show) {
    if (show.undoCount <= 0) return;
    // The swap comes before the step: with entries 0 to 2 it works on 2 and leaves undoTop at 1,
    // from where Redo steps up to 2 again. The step and the counts follow even if the swap changed
    // nothing.
    SwapUndoEntry(show);
    show.undoTop = RingIndex(RingIndex(show.undoTop) - 1);
    show.redoCount = StepCount(show.redoCount, 1);
    show.undoCount = StepCount(show.undoCount, -1);
}

void Redo(Show& show) {
    if (show.redoCount <= 0) return;
    show.undoTop = RingIndex(RingIndex(show.undoTop) + 1);
    SwapUndoEntry(show);
    show.undoCount = StepCount(show.undoCount, 1);
    show.redoCount = StepCount(show.redoCount, -1);
}

void SwapUndoEntry(Show& show) {
    if (show.undoTop < 0 || show.undoTop >= UndoDepth) return;
    UndoEntry& entry = show.undoJournal[show.undoTop];
    const int32_t slot = static_cast<int16_t>(entry.slot);
    const int32_t n = KeysInUse(show, slot);
    if (n == 0) return;
    KeyFrame* keys = show.keys[slot];
    const int32_t operation = entry.operation;

    if (operation == UndoKeyAdded) {
        // The last keyframe stays: a picture always has one.
        if (n < 2) return;
        // Looked up by time, because the journal holds no index for an added keyframe. The entry
        // takes the keyframe's present contents, so that a redo brings those back.
        for (int32_t k = 0; k < n; ++k) {
            if (keys[k].time != entry.time) continue;
            entry = JournalRecord(keys[k], UndoKeyDeleted, slot);
            RemoveKey(show, k, slot);
            show.dirty = 1;
            return;
        }
    } else if (operation == UndoKeyDeleted) {
        if (n >= MaxKeys) return;
        // n is below MaxKeys here, so the place after the last keyframe exists.
        keys[n] = StoredKey(entry);
        show.keyCounts[slot] = n + 1;
        SortKeys(show, slot);
        entry.operation = UndoKeyAdded;
        entry.slot = static_cast<uint16_t>(slot);
        show.dirty = 1;
    } else if (operation < n) {
        // Copied first, because the keyframe is overwritten before the entry is rebuilt from its
        // old contents.
        const KeyFrame previous = keys[operation];
        keys[operation] = StoredKey(entry);
        entry = JournalRecord(previous, operation, slot);
        show.dirty = 1;
    }
}
