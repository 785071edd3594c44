// How far the render is, as ffmpeg users read it: a stats line with the
// frame, fps, speed and the time left, rewritten in place only on a
// terminal (a line every few seconds in a log), and -progress key=value
// blocks in a file or pipe.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressReport {
public:
    ~ProgressReport();
    // `count`: frames in the range when known, else -1. False when the -progress target cannot be opened.
    bool Start(bool stats, const std::string& progressTarget, int64_t count,
               std::string& error);
    // After each frame written: `frames` so far, the last one's number, the output time.
    void Frame(int64_t frames, int64_t number, double seconds);
    // The last report; -progress readers are told the render is over.
    void End(int64_t frames, int64_t number, double seconds);
    // Where -progress finds the count of frames decoded (frames_decoded=).
    void CountDecodedBy(const std::atomic<int64_t>* decoded) { decoded_ = decoded; }

private:
    void report(int64_t frames, int64_t number, double seconds, bool last);

    bool stats_ = false, terminal_ = false, lineOpen_ = false;
    std::FILE* progress_ = nullptr;
    bool ownProgress_ = false;
    int64_t count_ = -1;
    const std::atomic<int64_t>* decoded_ = nullptr;
    std::chrono::steady_clock::time_point start_, lastStats_, lastProgress_;
};
