// Frames shown and typed as timecode at the show's frame rate (frames per
// second x 100): "hh:mm:ss:ff", or "hh:mm:ss.ff" for a negative frame.
#pragma once

#include <cstdint>

enum { TimecodeTextCapacity = 16 };

struct TimecodeText {
    char text[TimecodeTextCapacity];
};

TimecodeText formatTimecodeAt(int32_t frameRate100, int32_t frame, bool withoutHours);
// At the show's frameRate100.
TimecodeText formatTimecode(int32_t frame, bool withoutHours);

// Reads two-digit groups from the end of `text`: frames, seconds, minutes,
// hours. A leading "+" adds them to `frame`, a leading "-" takes them from
// it; otherwise they replace it. A text without digits leaves `frame` alone.
void parseTimecodeAt(int32_t frameRate100, int32_t& frame, const char* text);
void parseTimecode(int32_t& frame, const char* text);
