// A render in three stages on their own threads: while frame n is composed,
// frame n + 1 is read and frame n - 1 written. A few jobs, each holding an
// input and an output frame, circulate between the stages, so the buffers
// stay few (bounded memory) and are handed over, never copied.
#pragma once

#include "host/qvhost/frame_io.h"
#include "platform/thread_sync.h"

#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

struct FrameJob {
    int32_t number = 0;
    Frame input;
    Frame output;
};

// A bounded hand-over between two threads; closing it wakes both sides.
class JobQueue {
public:
    // False when the queue is closed (the job stays with the caller).
    bool Push(FrameJob* job);
    // The next job; null once the queue is closed and empty.
    FrameJob* Pop();
    void Close();

private:
    QvLock mutex_;
    QvCondition changed_;
    std::deque<FrameJob*> jobs_;
    bool closed_ = false;
};

class FramePipeline {
public:
    // Frames `first` to `last` of `source` go to `sink`; `written` is told
    // the number of each frame once it is written.
    FramePipeline(FrameSource& source, FrameSink& sink, int32_t first, int32_t last,
                  std::function<void(int32_t)> written);
    ~FramePipeline();

    // The next frame to compose, in order; null at the end of the clip, on a
    // read error (then ReadError says it) or after the writer failed.
    FrameJob* NextFrame();
    // Hands the composed frame to the writer; false when the writer failed.
    bool Composed(FrameJob* job);
    // Returns a frame that is not to be written.
    void Discard(FrameJob* job);
    // Stops reading, writes what was composed and waits for both threads.
    void Finish();

    const std::string& ReadError() const { return readError_; }
    const std::string& WriteError() const { return writeError_; }
    int32_t Written() const { return written_; }

private:
    void read();
    void write();

    FrameSource& source_;
    FrameSink& sink_;
    int32_t first_, last_;
    std::function<void(int32_t)> onWritten_;
    std::vector<FrameJob> jobs_;
    JobQueue free_, ready_, toWrite_;
    std::string readError_, writeError_;
    int32_t written_ = 0;
    std::thread reader_, writer_;
    bool finished_ = false;
};
