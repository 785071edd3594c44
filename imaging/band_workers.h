// Threads that share the drawing of one frame: the frame's rows are cut
// into bands, and the calling thread and the workers each take bands until
// none is left. The calling thread returns when every band is done.
#pragma once

#include <cstdint>

// Draws band `band` of the job described by `context`.
typedef void (*BandJob)(void* context, int32_t band);

// The most threads a frame is shared by.
const int32_t MaxBandThreads = 8;

// Shares frames among `threads` threads, the calling one included (clamped
// to 1 .. MaxBandThreads; 1 draws on the calling thread alone). Workers
// already running with another count are stopped first. False when a thread
// could not be started; the frames are then drawn by those that did start.
bool StartBandWorkers(int32_t threads);

// Stops and joins the workers; nothing of them is left running.
void StopBandWorkers();

// The threads a frame is shared by, the calling one included.
int32_t BandThreads();

// Runs job(context, band) for band = 0 .. bands - 1 on the calling thread and
// the workers, and returns when all have finished. Not reentrant: one frame
// at a time.
void RunBands(BandJob job, void* context, int32_t bands);
