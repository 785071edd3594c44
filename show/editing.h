// The editing operations on keyframes and pictures. Invalid slots and
// indices change nothing; the callers refresh the views.
#pragma once

#include <cstdint>

struct KeyFrame;
struct Show;

// Stores the selected picture's cached state as a keyframe at the current
// frame: 1 when a keyframe was added, 0 when one was updated or nothing
// could be done (locked picture, 127 keyframes and none near).
int32_t KeyCurrentFrame(Show& show);

// Removes keyframe `index` of `slot`, journalled. The last keyframe of a
// picture is never removed: a picture always has one.
void DeleteKey(Show& show, int32_t index, int32_t slot);

void SortKeys(Show& show, int32_t slot);

// The first keyframe of the selected picture within 3 frames of `frame`, or -1.
int32_t FindKeyNear(const Show& show, int32_t frame);

// Moves every keyframe of the selected picture after frame `after` by
// `delta`, kept within 0..showLength, one journal entry per keyframe. The
// keyframes are not re-sorted. 0 when no picture is selected.
int32_t ShiftKeys(Show& show, int32_t after, int32_t delta);

// Slot `dest` takes everything of slot `source`; 0 for a slot outside
// 0..31 or when the pixels could not be copied.
int32_t CopyPicture(Show& show, int32_t dest, int32_t source);

// Removes picture `slot`, moving the later pictures down. 0 for a slot
// outside 0..31.
int32_t DeletePicture(Show& show, int32_t slot);

// Inserts a copy of slot `source` just after picture `after`. 0 when either
// lies outside 0..31, they are equal, `after` is no picture in use, the show
// is full, or the source lies among the slots the insertion shifts.
int32_t InsertPictureCopy(Show& show, int32_t after, int32_t source);

// Drops picture `moved` just after picture `target`, through scratch slot 31.
int32_t MovePicture(Show& show, int32_t target, int32_t moved);

// Keyframe slots in use, when `slot` is a picture slot whose count is a
// valid 1..128; 0 otherwise, and then nothing of the slot is edited.
int32_t KeysInUse(const Show& show, int32_t slot);

// Removes keyframe `index` of the keys in use of `slot` (the later ones move
// down); the caller has checked both.
void RemoveKey(Show& show, int32_t index, int32_t slot);
