// A frei0r host's time as the frame of the show it stands for.
#pragma once

#include "host/frei0r/host_convention.h"

#include <cstdint>

// The frame nearest to `seconds` at `framesPerSecond` (halves round up);
// 0 before the clip, for a rate that is not positive and for NaN; at most
// INT32_MAX.
int32_t NearestFrame(double seconds, double framesPerSecond);

// `time` as passed by the host, in seconds.
double HostTimeInSeconds(double time, HostTimeUnit unit);

// False for a time that stands for none: NaN, or one more than a year
// before the clip. ffmpeg passes its "no timestamp" (the lowest 64-bit
// count of its time base) whenever it copies a frame with padded rows,
// which is most frames from a decoder.
bool HostTimeKnown(double seconds);
