#include "host/render/render_job.h"

#include "host/render/item_queue.h"
#include "host/render/stop_signal.h"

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

void drain(ItemQueue<ClipItem>& queue) {
    for (ClipItem& item : queue.CloseAndDrain()) ReleaseItem(item);
}

}  // namespace

JobOutcome RunRenderJob(ClipReader& reader, CoreComposer* core, PluginBridge* plugin, VideoWriter& writer,
                        ProgressReport& progress) {
    ItemQueue<ClipItem> decoded(kQueued), composed(kQueued), converted(kQueued);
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
    // encoder's format while the next is composed and the one before encoded.
    std::thread converting([&] {
        std::string error;
        ClipItem item;
        while (composed.Pop(item)) {
            if (AbortRequested()) {
                ReleaseItem(item);
                break;
            }
            bool ok = true;
            if (item.frame) {
                if (plugin) ok = av_frame_make_writable(item.frame) >= 0 && plugin->Receive(item.frame, error);
                AVFrame* out = nullptr;
                if (ok) ok = writer.Convert(item.frame, out, error);
                av_frame_free(&item.frame);
                item.frame = out;
            }
            if (!ok) {
                ReleaseItem(item);
                failure.Set(error);
                break;
            }
            if (!converted.Push(item)) {
                ReleaseItem(item);
                break;
            }
        }
        // Whatever is left is not to be written; the other stages stop at their next hand-over.
        drain(composed);
        drain(decoded);
        converted.Close();
    });

    std::thread writing([&] {
        std::string error;
        ClipItem item;
        while (converted.Pop(item)) {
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
        if (!composed.Push(item)) {
            ReleaseItem(item);
            break;
        }
    }
    drain(decoded);
    // The composed frames are still written; the plug-in finishes those it holds.
    composed.Close();
    if (plugin) plugin->CloseInput();
    if (AbortRequested() && plugin) plugin->Kill();
    converting.join();
    writing.join();
    reading.join();
    outcome.stopped = StopRequested();
    outcome.aborted = AbortRequested();
    outcome.error = failure.Error();
    return outcome;
}
