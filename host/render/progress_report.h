// How far the render is, as ffmpeg users read it: a stats line with the
// frame, fps, speed and the time left, rewritten in place only on a
// terminal (a line every few seconds in a log), and -progress key=value
// blocks in a file or pipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressReport {
public:
    ~ProgressReport();
    // `count`: frames in the range when known, else -1. False when the -progress target cannot be opened.
    bool Start(bool stats, const std::string& progressTarget, int64_t firstNumber, int64_t count,
               std::string& error);
    // After each frame written: `frames` so far, the last one's number, the output time.
    void Frame(int64_t frames, int64_t number, double seconds);
    // The last report; `ended` tells -progress readers the render is over.
    void End(int64_t frames, int64_t number, double seconds);

private:
    void report(int64_t frames, int64_t number, double seconds, bool last);

    bool stats_ = false, terminal_ = false, lineOpen_ = false;
    std::FILE* progress_ = nullptr;
    bool ownProgress_ = false;
    int64_t first_ = 0, count_ = -1;
    std::chrono::steady_clock::time_point start_, lastStats_, lastProgress_;
};
