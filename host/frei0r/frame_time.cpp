#include "host/frei0r/frame_time.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>

int32_t NearestFrame(double seconds, double framesPerSecond) {
    const double frames = seconds * framesPerSecond;
    if (!(framesPerSecond > 0) || !(frames > 0)) return 0;
    const double nearest = std::floor(frames + 0.5);
    if (!(nearest < static_cast<double>(INT32_MAX))) return INT32_MAX;
    return static_cast<int32_t>(nearest);
}

namespace {

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

HostTimeUnit TimeUnitOfObject(const char* path) {
    if (path == nullptr) return HostTimeUnit::Seconds;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return StartsWith(name, "libavfilter") || StartsWith(name, "ffmpeg") ? HostTimeUnit::Milliseconds
                                                                        : HostTimeUnit::Seconds;
}

HostTimeUnit TimeUnitOfCaller(const void* caller) {
    Dl_info info;
    if (caller == nullptr || dladdr(caller, &info) == 0) return HostTimeUnit::Seconds;
    return TimeUnitOfObject(info.dli_fname);
}

double HostTimeInSeconds(double time, HostTimeUnit unit) {
    return unit == HostTimeUnit::Milliseconds ? time / 1000.0 : time;
}

bool HostTimeKnown(double seconds) { return seconds > -366.0 * 24 * 3600; }
