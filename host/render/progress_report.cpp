/*
 * Reports a running render in two forms, a stats line on standard error and key=value blocks in a
 * file or pipe. Frame is called after each written frame but lets a report through only when
 * enough time has passed, while End always reports. Both go through report, which writes whichever
 * of the two outputs is switched on at that moment. Start must come first, as it sets the clocks
 * that the rates and intervals are measured from.
 */
#include "host/render/progress_report.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Works in whole microseconds so that rounding carries over into seconds and minutes: 3723.5 gives
// 01:02:03.500000.
std::string clockText(double seconds) {
    if (seconds < 0) seconds = 0;
    int64_t us = static_cast<int64_t>(seconds * 1e6 + 0.5);
    char text[48];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%06" PRId64, us / 3600000000,
                  us / 60000000 % 60, us / 1000000 % 60, us % 1000000);
    return text;
}

}  // namespace

ProgressReport::~ProgressReport() {
    if (progress_ && ownProgress_) std::fclose(progress_);
}

bool ProgressReport::Start(bool stats, const std::string& target, int64_t count, std::string& error) {
    stats_ = stats;
    terminal_ = isatty(2) != 0;
    count_ = count;
    start_ = lastStats_ = lastProgress_ = Clock::now();
    if (target.empty()) return true;
    int fd = -1;
    if (target.compare(0, 5, "pipe:") == 0) fd = std::atoi(target.c_str() + 5);
    if (target == "-") fd = 1;
    if (fd >= 0) {
        // A duplicate is opened, so the fclose in the destructor leaves the caller's descriptor
        // open.
        int copy = dup(fd);
        progress_ = copy >= 0 ? fdopen(copy, "w") : nullptr;
    } else {
        progress_ = std::fopen(target.c_str(), "w");
    }
    if (!progress_) {
        error = "-progress " + target + ": " + std::strerror(errno);
        return false;
    }
    ownProgress_ = true;
    return true;
}

void ProgressReport::Frame(int64_t frames, int64_t number, double seconds) {
    bool statsDue = stats_ && since(lastStats_) >= (terminal_ ? 0.25 : 5.0);
    bool progressDue = progress_ && since(lastProgress_) >= 0.5;
    // The first frame is reported at once, so a reader need not wait out the interval.
    if (frames == 1 && progress_) progressDue = true;
    if (!statsDue && !progressDue) return;
    if (statsDue) lastStats_ = Clock::now();
    if (progressDue) lastProgress_ = Clock::now();
    // The output that is not due is switched off for this one call and put back after it; the
    // destructor needs progress_ back to close it.
    bool keepStats = stats_;
    stats_ = statsDue;
    std::FILE* keepProgress = progress_;
    if (!progressDue) progress_ = nullptr;
    report(frames, number, seconds, false);
    stats_ = keepStats;
    progress_ = keepProgress;
}

void ProgressReport::End(int64_t frames, int64_t number, double seconds) {
    report(frames, number, seconds, true);
    if (lineOpen_) std::fputc('\n', stderr);
    lineOpen_ = false;
}

void ProgressReport::report(int64_t frames, int64_t number, double seconds, bool last) {
    double wall = since(start_);
    double fps = wall > 0 ? frames / wall : 0;
    // Seconds of output per second of waiting: 10 s written in 4 s is 2.5x.
    double speed = wall > 0 ? seconds / wall : 0;
    if (stats_ && (frames > 0 || last)) {
        char line[256];
        int n = std::snprintf(line, sizeof line, "qvrender: frame %" PRId64, number);
        if (count_ > 0)
            n += std::snprintf(line + n, sizeof line - n, " (%" PRId64 " of %" PRId64 ")", frames, count_);
        n += std::snprintf(line + n, sizeof line - n, ", %.1f fps, time %s, speed %.3gx", fps,
                           clockText(seconds).substr(0, 11).c_str(), speed);
        // 300 of 900 frames done at 50 fps leaves 12 s.
        if (count_ > 0 && fps > 0 && !last)
            std::snprintf(line + n, sizeof line - n, ", %.0f s left", (count_ - frames) / fps);
        if (terminal_) {
            // Clears to the end of the line, or the tail of a longer earlier line would stay
            // visible.
            std::fprintf(stderr, "\r%s\033[K", line);
            lineOpen_ = true;
        } else {
            std::fprintf(stderr, "%s\n", line);
        }
    }
    if (progress_) {
        int64_t us = static_cast<int64_t>(seconds * 1e6);
        std::fprintf(progress_,
                     "frame=%" PRId64 "\nfps=%.2f\nout_time_us=%" PRId64 "\nout_time_ms=%" PRId64
                     "\nout_time=%s\nspeed=%.3gx\n",
                     frames, fps, us, us, clockText(seconds).c_str(), speed);
        if (decoded_) std::fprintf(progress_, "frames_decoded=%" PRId64 "\n", decoded_->load());
        // Comes last in the block, so a reader knows that the values above it are complete.
        std::fprintf(progress_, "progress=%s\n", last ? "end" : "continue");
        // Files and pipes are buffered in full, so without the flush a block would reach its
        // reader late.
        std::fflush(progress_);
    }
}
