#include "host/frei0r/frame_clock.h"

#include "host/frei0r/frame_time.h"

#include <cmath>

namespace {

// Steps shorter or longer than these are no frame's: a repeated or
// reordered time, a seek.
const double ShortestFrame = 1.0 / 1000;
const double LongestFrame = 1.0;
// A step this much shorter than the duration learnt was a single frame
// where the steps before it were not.
const double ShorterStep = 0.9;

}  // namespace

void FrameClock::Learn(double seconds) {
    if (!anchored_) {
        anchored_ = true;
        anchorSeconds_ = seconds;
    }
    if (lastKnown_) {
        // Frames without a time in between were a frame each.
        const double step = (seconds - lastSeconds_) / framesSinceLast_;
        if (step >= ShortestFrame && step <= LongestFrame && (duration_ == 0 || step < duration_ * ShorterStep)) {
            duration_ = step;
            basis_ = step;
        }
    }
    // Whole frames since the first timed one, at the duration so far; only
    // as far as twice the span the duration was measured over, where its
    // error cannot yet add up to half a frame (not across a seek).
    const double elapsed = seconds - anchorSeconds_;
    if (duration_ > 0 && elapsed > basis_ && elapsed <= 2 * basis_ + duration_) {
        const double frames = std::floor(elapsed / duration_ + 0.5);
        if (frames >= 1) {
            duration_ = elapsed / frames;
            basis_ = elapsed;
        }
    }
}

int32_t FrameClock::FrameAt(double seconds, bool known) {
    int32_t frame = nextFrame_;
    if (known) {
        Learn(seconds);
        lastKnown_ = true;
        lastSeconds_ = seconds;
        framesSinceLast_ = 1;
        const double rate = rate_ > 0 ? rate_ : duration_ > 0 ? 1 / duration_ : GuessedFrameRate;
        frame = NearestFrame(seconds, rate);
    } else if (framesSinceLast_ < INT32_MAX) {
        ++framesSinceLast_;
    }
    nextFrame_ = frame < INT32_MAX ? frame + 1 : frame;
    return frame;
}
