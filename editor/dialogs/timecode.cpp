/*
 * Turns frame counts into timecode text and typed timecode back into frame counts, with the rate
 * given as frames per second times 100. Both directions round that rate to whole frames per second
 * for the seconds, and the two short forms pass on the show's own rate. The arithmetic runs in 64
 * bits, and parsing clamps its result to int32_t.
 */
#include "editor/dialogs/timecode.h"

#include "show/show.h"

#include <cstdio>
#include <cstring>

namespace {

// Without a rate, one frame a second; rates below it still count whole frames.
int64_t usableRate(int32_t frameRate100) { return frameRate100 < 1 ? 100 : frameRate100; }

int64_t framesPerSecond(int64_t rate) {
    int64_t fps = (rate + 50) / 100;
    return fps < 1 ? 1 : fps;
}

int64_t atLeastOne(int64_t value) { return value < 1 ? 1 : value; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TimecodeText formatTimecodeAt(int32_t frameRate100, int32_t frame, bool withoutHours) {
    const int64_t rate = usableRate(frameRate100);
    const int64_t fps = framesPerSecond(rate);
    // 3600 seconds at rate / 100 make 36 * rate: 2997 gives 107892 frames an hour and 1798 a
    // minute. The lower bound matters at a rate of 1, where 60 / 100 is 0 and would be divided by.
    const int64_t perHour = atLeastOne(36 * rate);
    const int64_t perMinute = atLeastOne(60 * rate / 100);
    // In 64 bits even INT32_MIN can be negated.
    int64_t rest = frame;
    char separator = ':';
    if (rest < 0) {
        rest = -rest;
        separator = '.';
    }
    const int64_t hours = (rest / perHour) % 12;
    rest -= hours * perHour;
    const int64_t minutes = (rest / perMinute) % 60;
    rest -= minutes * perMinute;
    const int64_t seconds = (rest / fps) % 60;
    const int64_t frames = (rest % fps) % 60;

    TimecodeText out;
    if (withoutHours)
        std::snprintf(out.text, sizeof out.text, "%02d:%02d%c%02d", static_cast<int>(minutes),
                      static_cast<int>(seconds), separator, static_cast<int>(frames));
    else
        std::snprintf(out.text, sizeof out.text, "%02d:%02d:%02d%c%02d", static_cast<int>(hours),
                      static_cast<int>(minutes), static_cast<int>(seconds), separator,
                      static_cast<int>(frames));
    return out;
}

TimecodeText formatTimecode(int32_t frame, bool withoutHours) {
    return formatTimecodeAt(frameRate100, frame, withoutHours);
}

void parseTimecodeAt(int32_t frameRate100, int32_t& frame, const char* text) {
    if (text == nullptr) return;
    const int64_t fps = framesPerSecond(usableRate(frameRate100));
    const int64_t unit[4] = {1, fps, fps * 60, fps * 3600};
    int64_t amount = 0;
    int groups = 0;
    // Scans backwards, so undivided digits pair from the right: at 30 frames a second "1:05" is 5
    // + 1 * 30 = 35, and "12345" reads as 1 minute, 23 seconds, 45 frames.
    for (int i = static_cast<int>(std::strlen(text)) - 1; i >= 0 && groups < 4;) {
        if (!isDigit(text[i])) {
            --i;
            continue;
        }
        int64_t group = text[i] - '0';
        if (i > 0 && isDigit(text[i - 1])) group += 10 * (text[i - 1] - '0');
        amount += group * unit[groups++];
        i -= 2;
    }
    if (groups == 0) return;
    int64_t result = amount;
    if (text[0] == '+') result = static_cast<int64_t>(frame) + amount;
    if (text[0] == '-') result = static_cast<int64_t>(frame) - amount;
    if (result > INT32_MAX) result = INT32_MAX;
    if (result < INT32_MIN) result = INT32_MIN;
    frame = static_cast<int32_t>(result);
}

void parseTimecode(int32_t& frame, const char* text) { parseTimecodeAt(frameRate100, frame, text); }
