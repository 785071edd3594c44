#include "host/render/render_job.h"

#include "host/render/item_queue.h"
#include "host/render/ordered_queue.h"
#include "host/render/stop_signal.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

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

void drain(ItemQueue<Numbered>& queue) {
    for (Numbered& n : queue.CloseAndDrain()) ReleaseItem(n.item);
}

void drain(OrderedQueue<ClipItem>& queue) {
    for (ClipItem& item : queue.CloseAndDrain()) ReleaseItem(item);
}

}  // namespace

JobOutcome RunRenderJob(ClipReader& reader, CoreComposer* core, PluginBridge* plugin, VideoWriter& writer,
                        ProgressReport& progress) {
    // The core's frames are composed and converted by several lanes at once,
    // each frame whole by one lane; the plug-in's are sent in turn by this
    // thread and taken back and converted by one lane.
    const int lanes = plugin ? 1 : std::min(core->Lanes(), writer.ConversionLanes());
    ItemQueue<Numbered> decoded(kQueued);
    ItemQueue<Numbered> composed(kQueued);
    OrderedQueue<ClipItem> converted(static_cast<int64_t>(kQueued) + lanes);
    Failure failure;
    JobOutcome outcome;

    std::thread reading([&] {
        std::string error;
        int64_t number = 0;
        while (!StopRequested()) {
            Numbered n;
            int got = reader.Next(n.item, error);
            if (got < 0) failure.Set(error);
            if (got <= 0) break;
            n.number = number++;
            if (!decoded.Push(n)) {
                ReleaseItem(n.item);
                break;
            }
        }
        decoded.Close();
    });

    // Composes (the core) or takes back (the plug-in) and converts one item
    // for the writer; false when the job is to end.
    auto finish = [&](int lane, Numbered& n) {
        std::string error;
        ClipItem& item = n.item;
        // An item given up ends what is written there.
        auto giveUp = [&] {
            converted.EndAt(n.number);
            ReleaseItem(item);
            return false;
        };
        // Once stopped, the frames not yet composed are not written, nor
        // anything after them.
        if (AbortRequested() || (!plugin && item.frame && (StopRequested() || failure.Failed()))) return giveUp();
        bool ok = true;
        if (item.frame) {
            if (!plugin) {
                ok = core->Compose(lane, item.frame, item.number, error);
            } else if (av_frame_make_writable(item.frame) < 0) {
                ok = false;
                error = "not enough memory for a frame";
            } else {
                ok = plugin->Receive(item.frame, error);
            }
            AVFrame* out = nullptr;
            if (ok) ok = writer.Convert(lane, item.frame, out, error);
            av_frame_free(&item.frame);
            item.frame = out;
        }
        if (!ok) {
            failure.Set(error);
            return giveUp();
        }
        if (!converted.Put(n.number, item)) {
            ReleaseItem(item);
            return false;
        }
        return true;
    };
    ItemQueue<Numbered>& taken = plugin ? composed : decoded;
    std::atomic<int> lanesLeft{lanes};
    auto run = [&](int lane) {
        Numbered n;
        while (taken.Pop(n))
            if (!finish(lane, n)) break;
        // Whatever is left is not to be written; the other stages stop at their next hand-over.
        drain(composed);
        drain(decoded);
        if (--lanesLeft == 0) converted.Close();
    };
    std::vector<std::thread> running;
    for (int lane = 0; lane < lanes; ++lane) running.emplace_back(run, lane);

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

    if (plugin) {
        std::string error;
        Numbered n;
        while (decoded.Pop(n)) {
            if (StopRequested() || failure.Failed()) {
                ReleaseItem(n.item);
                break;
            }
            if (n.item.frame && !plugin->Send(n.item.frame, error)) {
                ReleaseItem(n.item);
                failure.Set(error);
                break;
            }
            if (!composed.Push(n)) {
                ReleaseItem(n.item);
                break;
            }
        }
        drain(decoded);
        // The frames sent are still written; the plug-in finishes those it holds.
        composed.Close();
        plugin->CloseInput();
        if (AbortRequested()) plugin->Kill();
    }
    for (std::thread& lane : running) lane.join();
    writing.join();
    reading.join();
    outcome.stopped = StopRequested();
    outcome.aborted = AbortRequested();
    outcome.error = failure.Error();
    return outcome;
}
