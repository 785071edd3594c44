// Threads that share the drawing of one frame: the frame's rows are cut
// into bands, and the calling thread and the workers each take bands until
// none is left. The calling thread returns when every band is done.
#pragma once

#include <cstdint>

// Draws band `band` of the job described by `context`.
typedef void (*BandJob)(void* context, int32_t band);

// The most threads a frame is shared by.
const int32_t MaxBandThreads = 8;

// A set of workers that shares one frame at a time. Several pools may run
// at once, each frame of its own on its own threads; a null pool is the
// calling thread alone.
struct BandPool;

// A pool of `threads` threads, the calling one included (clamped to
// 1 .. MaxBandThreads): null for 1. `started` is false when a thread could
// not be started; the pool then has those that did start (null for none).
BandPool* CreateBandPool(int32_t threads, bool& started);

// Stops and joins the pool's workers and frees it; null is ignored.
void DestroyBandPool(BandPool* pool);

// The threads the pool's frames are shared by, the calling one included.
int32_t PoolThreads(const BandPool* pool);

// Runs job(context, band) for band = 0 .. bands - 1 on the calling thread and
// the pool's workers, and returns when all have finished. Not reentrant for
// one pool: one frame at a time each.
void RunPoolBands(BandPool* pool, BandJob job, void* context, int32_t bands);

// The process's own pool, which the plug-in's frames use.
BandPool* ProcessBandPool();

// Makes the process's pool `threads` strong (as CreateBandPool; a pool
// already running with another count is stopped first).
bool StartBandWorkers(int32_t threads);

// Stops and joins the process's workers; nothing of them is left running.
void StopBandWorkers();

// PoolThreads and RunPoolBands on the process's pool.
int32_t BandThreads();
void RunBands(BandJob job, void* context, int32_t bands);
