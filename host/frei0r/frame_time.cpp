/*
 * Turns a host's time into seconds, and seconds into a frame number that fits an int32_t.
 */
#include "host/frei0r/frame_time.h"

#include <cmath>

int32_t NearestFrame(double seconds, double framesPerSecond) {
    const double frames = seconds * framesPerSecond;
    // Negated comparisons also catch NaN, which would otherwise reach the cast.
    if (!(framesPerSecond > 0) || !(frames > 0)) return 0;
    const double nearest = std::floor(frames + 0.5);
    if (!(nearest < static_cast<double>(INT32_MAX))) return INT32_MAX;
    return static_cast<int32_t>(nearest);
}

double HostTimeInSeconds(double time, HostTimeUnit unit) {
    return unit == HostTimeUnit::Milliseconds ? time / 1000.0 : time;
}

bool HostTimeKnown(double seconds) { return seconds > -366.0 * 24 * 3600; }
