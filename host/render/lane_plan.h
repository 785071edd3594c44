// How the render shares out its composing: frames composed at once, each
// in a lane of its own, and the threads that share each of those frames.
#pragma once

struct LanePlan {
    int lanes = 1;    // frames composed at once
    int threads = 1;  // threads per frame, the lane's own included
};

// The most lanes a render runs: each holds a frame in flight and a raster of
// its own, and beyond this the encoder, not the composing, sets the pace.
const int MaxLanes = 8;

// The plan for `cores` cores. `threadsSetting` is the RenderThreads
// setting when given (0 or less: not given), which fixes the threads per
// frame; otherwise frames are shared only when lanes alone cannot use the
// cores, since a frame shared costs more processor time in all than one
// drawn by a single thread.
LanePlan PlanLanes(int cores, int threadsSetting);
