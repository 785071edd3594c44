// One output frame of the show: the host's video behind, every picture
// drawn over it back to front, as a whole frame, one field or both fields.
#pragma once

#include "imaging/raster.h"

#include <cstddef>
#include <cstdint>

struct BandPool;
struct Show;

enum FieldType : int32_t {
    FieldTypeFrame = 0,   // a whole progressive frame
    FieldTypeFirst = 1,   // one field into a field-height target
    FieldTypeSecond = 2,  // the other field into a field-height target
    FieldTypeBoth = 3,    // both fields of an interlaced frame, each at its own moment
};

// Puts frame `frame` of the host's video into `target`, re-created at the
// video's size with 32 bits; 1 on success, 0 when no frame could be had.
// The plug-in sets it; the imaging core knows nothing of the host.
typedef int32_t (*HostFrameFetch)(int32_t frame, Raster& target);
extern HostFrameFetch fetchHostFrame;

// Composes frame `frame` into the 32-bit `target`. A negative frame takes
// the states from the stage cache while the stage window exists (not for
// FieldTypeBoth, which always evaluates). notTopField is 1 when the field
// being rendered is not the top field. Field types other than 1, 2 and 3
// draw a whole frame. Always true. While frame workers run, the background
// copy and runs of pictures other than blur ones are shared among them in
// bands of rows (pixelate's a multiple of its blocks), with the same bytes; the calling thread
// returns the finished frame.
bool ComposeFrame(Show& show, int32_t frame, int32_t fieldType, int32_t notTopField,
                  Raster& target);

// A frame held by the host top row first: `rows` rows of `width` 32-bit
// pixels, `stride` bytes apart from `top`'s (a field: every other row).
struct HostRows {
    uint8_t* top;
    ptrdiff_t stride;
    int32_t width, rows;
};

// ComposeFrame over the host's own rows: where the host's video is the
// background it is read from `rows` (fetchHostFrame is not called), and the
// finished frame is written back to them. `target` is drawn in, re-created
// at the rows' size. The frame is shared by `workers` (null: the calling
// thread alone), so that several frames, of one show or of several, can be
// composed at once, each by a pool of its own. Each band's rows are read
// and written by the thread that draws them, with no copy of the whole
// frame. False when the target cannot be made (the rows are then untouched).
bool ComposeFrameInRows(Show& show, int32_t frame, int32_t fieldType, int32_t notTopField,
                        const HostRows& rows, Raster& target, BandPool* workers);

// The setting that gives the threads a frame is shared by: 1 draws on the
// calling thread alone; by default the machine's cores, at most 8.
extern const char* const RenderThreadsKey;

// Starts the threads that share each frame, as many as the setting asks
// (the library's start-up calls it; repeated calls keep running workers),
// and stops and joins them (its shut-down). False when a thread could not
// be started; frames are then shared by fewer.
bool StartFrameWorkers();
void StopFrameWorkers();
