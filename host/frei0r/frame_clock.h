// Which frame of the show each host frame is. With a rate given, the frame
// nearest the host's time at that rate. Without one, the clip's own frames:
// the frame duration is learnt from the times of consecutive frames (frames
// without a time in between counted as one frame each), then
// refined over every timed frame since the first (times rounded to a
// millisecond, as in Matroska, average out). A host may skip frames, so a
// step well shorter than the duration learnt starts it afresh. The first
// frame at 0 is frame 0, and every frame after the first step is exact.
// Frames without a time follow the one before.
#pragma once

#include <cstdint>

// The rate taken for a first frame not at 0, before any step was seen.
const double GuessedFrameRate = 30000.0 / 1001;

class FrameClock {
public:
    // A positive rate in frames per second, or 0 for the clip's own.
    void SetRate(double framesPerSecond) { rate_ = framesPerSecond; }

    // The frame for a host frame at `seconds`, or without a time when
    // `known` is false.
    int32_t FrameAt(double seconds, bool known);

    // The frame duration learnt so far, 0 before two timed frames.
    double LearntDuration() const { return duration_; }

private:
    void Learn(double seconds);

    double rate_ = 0;
    double duration_ = 0;
    // The span of time the duration was measured over.
    double basis_ = 0;
    bool anchored_ = false;
    double anchorSeconds_ = 0;
    bool lastKnown_ = false;
    double lastSeconds_ = 0;
    int32_t framesSinceLast_ = 1;
    int32_t nextFrame_ = 0;
};
