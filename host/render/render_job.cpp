#include "host/render/render_job.h"

#include "host/render/item_queue.h"
#include "host/render/ordered_queue.h"
#include "host/render/stop_signal.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Frames and packets in flight between two stages.
const size_t kQueued = 12;

class Failure {
public:
    void Set(const std::string& what) {
        std::lock_guard<std::mutex> hold(lock_);
        if (!failed_) error_ = what;
        failed_ = true;
    }
    bool Failed() {
        std::lock_guard<std::mutex> hold(lock_);
        return failed_;
    }
    std::string Error() {
        std::lock_guard<std::mutex> hold(lock_);
        return error_;
    }

private:
    std::mutex lock_;
    bool failed_ = false;
    std::string error_;
};

// An item and its place in the clip's order.
struct Numbered {
    ClipItem item;
    int64_t number = 0;
};

void drain(ItemQueue<ClipItem>& queue) {
    for (ClipItem& item : queue.CloseAndDrain()) ReleaseItem(item);
}

void drain(ItemQueue<Numbered>& queue) {
    for (Numbered& n : queue.CloseAndDrain()) ReleaseItem(n.item);
}

void drain(OrderedQueue<ClipItem>& queue) {
    for (ClipItem& item : queue.CloseAndDrain()) ReleaseItem(item);
}

}  // namespace

JobOutcome RunRenderJob(ClipReader& reader, CoreComposer* core, PluginBridge* plugin, VideoWriter& writer,
                        ProgressReport& progress) {
    ItemQueue<ClipItem> decoded(kQueued);
    ItemQueue<Numbered> composed(kQueued);
    OrderedQueue<ClipItem> converted(kQueued);
    Failure failure;
    JobOutcome outcome;

    std::thread reading([&] {
        std::string error;
        while (!StopRequested()) {
            ClipItem item;
            int got = reader.Next(item, error);
            if (got < 0) failure.Set(error);
            if (got <= 0) break;
            if (!decoded.Push(item)) {
                ReleaseItem(item);
                break;
            }
        }
        decoded.Close();
    });

    // The plug-in's frames are taken back and every frame converted to the
    // encoder's format while the next is composed and the one before
    // encoded; the core's frames by two lanes at once, the plug-in's, taken
    // back in turn, by one. The writer takes them in the clip's order.
    const int lanes = plugin ? 1 : VideoWriter::ConversionLanes;
    std::atomic<int> convertersLeft{lanes};
    auto convert = [&](int lane) {
        std::string error;
        Numbered n;
        while (composed.Pop(n)) {
            ClipItem& item = n.item;
            if (AbortRequested()) {
                ReleaseItem(item);
                break;
            }
            bool ok = true;
            if (item.frame) {
                if (plugin) ok = av_frame_make_writable(item.frame) >= 0 && plugin->Receive(item.frame, error);
                AVFrame* out = nullptr;
                if (ok) ok = writer.Convert(lane, item.frame, out, error);
                av_frame_free(&item.frame);
                item.frame = out;
            }
            if (!ok) {
                ReleaseItem(item);
                failure.Set(error);
                break;
            }
            if (!converted.Put(n.number, item)) {
                ReleaseItem(item);
                break;
            }
        }
        // Whatever is left is not to be written; the other stages stop at their next hand-over.
        drain(composed);
        drain(decoded);
        if (--convertersLeft == 0) converted.Close();
    };
    std::thread converting[VideoWriter::ConversionLanes];
    for (int lane = 0; lane < lanes; ++lane) converting[lane] = std::thread(convert, lane);

    std::thread writing([&] {
        std::string error;
        ClipItem item;
        while (converted.Take(item)) {
            if (AbortRequested()) {
                ReleaseItem(item);
                break;
            }
            bool ok = true;
            if (item.frame) {
                ok = writer.WriteFrame(item.frame, error);
                if (ok) {
                    if (outcome.first < 0) outcome.first = item.number;
                    outcome.last = item.number;
                    ++outcome.frames;
                    progress.Frame(outcome.frames, item.number, writer.WrittenSeconds());
                }
            } else {
                ok = writer.WritePacket(item.packet, item.copy, error);
                item.packet = nullptr;
            }
            ReleaseItem(item);
            if (!ok) {
                failure.Set(error);
                break;
            }
        }
        drain(converted);
        drain(composed);
        drain(decoded);
    });

    std::string error;
    ClipItem item;
    int64_t number = 0;
    while (decoded.Pop(item)) {
        if (StopRequested() || failure.Failed()) {
            ReleaseItem(item);
            break;
        }
        bool ok = true;
        if (item.frame) ok = core ? core->Compose(item.frame, item.number, error) : plugin->Send(item.frame, error);
        if (!ok) {
            ReleaseItem(item);
            failure.Set(error);
            break;
        }
        if (!composed.Push(Numbered{item, number++})) {
            ReleaseItem(item);
            break;
        }
    }
    drain(decoded);
    // The composed frames are still written; the plug-in finishes those it holds.
    composed.Close();
    if (plugin) plugin->CloseInput();
    if (AbortRequested() && plugin) plugin->Kill();
    for (int lane = 0; lane < lanes; ++lane) converting[lane].join();
    writing.join();
    reading.join();
    outcome.stopped = StopRequested();
    outcome.aborted = AbortRequested();
    outcome.error = failure.Error();
    return outcome;
}
