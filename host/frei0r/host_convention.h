// What a frei0r host does differently from what frei0r says, told by the
// object file whose code calls the filter. frei0r defines the time in
// seconds and rows of exactly 4 x width bytes; ffmpeg's filter passes
// milliseconds and frames from its buffer pool, whose rows are padded to a
// multiple of 16 pixels (libavfilter 8: ff_default_get_video_buffer2 with an
// alignment of 16, which aligns the width before the row's bytes).
#pragma once

#include <cstddef>
#include <cstdint>

enum class HostTimeUnit { Seconds, Milliseconds };

struct HostConvention {
    HostTimeUnit unit = HostTimeUnit::Seconds;
    // Rows hold a multiple of this many pixels (1: exactly the width).
    uint32_t rowAlignment = 1;
    // True when the host is one whose row layout is known by test: every
    // host but a libavfilter of another major version than 8.
    bool layoutKnown = true;
    // libavfilter's major version from the object's name, 0 when not given.
    int avfilterMajor = 0;
};

// The convention of code in the object file `path`: libavfilter (or a
// statically linked ffmpeg program) pads rows and counts milliseconds.
HostConvention ConventionOfObject(const char* path);

// The same for the object holding the code at `caller`.
HostConvention ConventionOfCaller(const void* caller);

// Bytes from one row of a frame to the next, for a frame `width` pixels
// wide; 0 when it would not fit a size_t.
size_t FrameRowBytes(uint32_t width, const HostConvention& convention);
