// The undo journal: a ring of 32 records of keyframe edits, newest at
// undoTop, walked back by Undo and forward again by Redo.
#pragma once

#include "base/keyframe.h"

#include <cstdint>

struct Show;

// Journals bytes 0..51 of `record` with the slot and the operation (0..127:
// keyframe of that index changed, 160 added, 161 deleted). Clears redo.
// Nothing for a slot outside 0..31 or an operation that a 16-bit word
// cannot hold.
void PushUndo(Show& show, const KeyFrame& record, int32_t operation, int32_t slot);

void Undo(Show& show);
void Redo(Show& show);

// Applies the newest entry and turns it into its own inverse. An entry
// whose slot, operation or keyframe index does not fit the show changes
// nothing.
void SwapUndoEntry(Show& show);
