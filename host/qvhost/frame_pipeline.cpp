/*
 * Passes a fixed set of jobs round three queues: the reader thread takes a free job and fills its
 * input, the caller gets it from NextFrame and hands it on with Composed, and the writer thread
 * saves its output and frees it again. A stage that runs ahead waits in Pop, so the number of jobs
 * limits the memory used. Closing a queue ends the waiting. ReadError, WriteError and Written
 * return plain fields filled by the threads, so they are to be read after Finish has joined both.
 */
#include "host/qvhost/frame_pipeline.h"

namespace {

// Jobs in flight: one per stage and one to spare; three when frames are
// large, so that a 32-bit process keeps its memory.
size_t jobCount(const FrameSource& source) {
    // 1920x1080 gives 8,294,400 bytes and four jobs; 3840x2160 gives 33,177,600, above the limit
    // of 16,777,216, and three.
    size_t frameBytes = static_cast<size_t>(source.Width()) * source.Height() * 4;
    return frameBytes > (16u << 20) ? 3 : 4;
}

}  // namespace

bool JobQueue::Push(FrameJob* job) {
    std::lock_guard<QvLock> lock(mutex_);
    if (closed_) return false;
    jobs_.push_back(job);
    changed_.notify_all();
    return true;
}

FrameJob* JobQueue::Pop() {
    std::unique_lock<QvLock> lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
    // A closed queue still hands out what it holds, which is how the last composed frames get
    // written.
    if (jobs_.empty()) return nullptr;
    FrameJob* job = jobs_.front();
    jobs_.pop_front();
    return job;
}

void JobQueue::Close() {
    std::lock_guard<QvLock> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

FramePipeline::FramePipeline(FrameSource& source, FrameSink& sink, int32_t first, int32_t last,
                             std::function<void(int32_t)> written)
    : source_(source), sink_(sink), first_(first), last_(last), onWritten_(std::move(written)),
      jobs_(jobCount(source)) {
    for (FrameJob& job : jobs_) free_.Push(&job);
    reader_ = std::thread([this] { read(); });
    writer_ = std::thread([this] { write(); });
}

FramePipeline::~FramePipeline() { Finish(); }

void FramePipeline::read() {
    for (int32_t number = 0; number <= last_; ++number) {
        FrameJob* job = free_.Pop();
        if (job == nullptr) break;
        std::string error;
        if (!source_.Next(job->input, error)) {
            readError_ = error;
            break;
        }
        job->number = number;
        // Frames before first_ are read only to advance the source.
        bool handed = number < first_ ? free_.Push(job) : ready_.Push(job);
        if (!handed) break;
    }
    ready_.Close();
}

void FramePipeline::write() {
    while (FrameJob* job = toWrite_.Pop()) {
        std::string error;
        if (!sink_.Write(job->number, job->output, error)) {
            writeError_ = error;
            // The composer stops at its next hand-over, the reader at its next frame.
            toWrite_.Close();
            free_.Close();
            return;
        }
        ++written_;
        if (onWritten_) onWritten_(job->number);
        free_.Push(job);
    }
}

FrameJob* FramePipeline::NextFrame() { return ready_.Pop(); }

bool FramePipeline::Composed(FrameJob* job) { return toWrite_.Push(job); }

void FramePipeline::Discard(FrameJob* job) { free_.Push(job); }

void FramePipeline::Finish() {
    // Joining a thread twice would throw, and the destructor calls this again.
    if (finished_) return;
    finished_ = true;
    free_.Close();
    ready_.Close();
    toWrite_.Close();
    reader_.join();
    writer_.join();
}
