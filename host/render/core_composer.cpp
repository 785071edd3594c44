/*
 * Draws a show over decoded video frames, writing the result into each frame's own pixels. The
 * settings text and the frame rate go into state outside the composer, while the loaded show and
 * the lanes belong to it. Start loads the show and builds the lanes, and Compose then draws one
 * numbered frame through the lane its caller names. A lane pairs an output raster with a pool of
 * band workers, so calls that overlap need different lanes.
 */
#include "host/render/core_composer.h"

#include "imaging/band_workers.h"
#include "imaging/raster.h"
#include "show/frame_renderer.h"
#include "show/settings.h"
#include "show/show.h"
#include "show/show_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Rows parity, parity + 2, ... counted from the top of the frame.
HostRows fieldRows(AVFrame* frame, int32_t parity) {
    // Doubling the stride skips the other field's rows. A height of 5 gives parity 0 three rows
    // (0, 2, 4) and parity 1 two rows (1, 3).
    const ptrdiff_t line = frame->linesize[0];
    return {frame->data[0] + parity * line, 2 * line, frame->width, (frame->height + 1 - parity) / 2};
}

}  // namespace

bool LoadRenderSettings(const std::string& path, int aspectMode, Fields fields, std::string& error) {
    std::vector<char> bytes;
    if (!path.empty()) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // A file that doesn't exist counts as no settings, just like an empty path; other failures
        // to open it stop the render.
        if (f == nullptr && errno != ENOENT) {
            error = path + ": cannot read the settings file: " + std::strerror(errno);
            return false;
        }
        if (f) {
            char chunk[SettingsTextSize];
            // One read takes at most SettingsTextSize bytes, and anything beyond that in the file
            // is ignored.
            size_t n = std::fread(chunk, 1, sizeof chunk, f);
            bytes.assign(chunk, chunk + n);
            std::fclose(f);
        }
    }
    // The text goes in before the single values below, so that those are put on top of it.
    SetSettingsText(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (aspectMode != 0) PutSettingInt("AspectMode", aspectMode);
    // Both fields in one call: FieldSwap 0 gives the bottom field the first moment.
    if (fields == Fields::InterlacedTop) PutSettingInt("FieldSwap", 1);
    if (fields == Fields::InterlacedBottom) PutSettingInt("FieldSwap", 0);
    return true;
}

CoreComposer::CoreComposer() {}

CoreComposer::~CoreComposer() {
    for (std::unique_ptr<Lane>& lane : lanes_) DestroyBandPool(lane->workers);
}

bool CoreComposer::Start(const std::string& showPath, Fields fields, double rate, int lanes, int threads,
                         std::string& error) {
    fields_ = fields;
    FileSpec fileRef = {};
    // A path exactly as long as the array is refused too, which leaves room for the terminating
    // zero.
    if (showPath.size() >= sizeof fileRef.path) {
        error = showPath + ": the path is too long";
        return false;
    }
    SetFileSpecPath(fileRef, showPath.c_str());
    show_.reset(new (std::nothrow) Show());
    if (!show_) {
        error = showPath + ": not enough memory for a show";
        return false;
    }
    // Missing pictures are drawn as the placeholder, as in a host's render.
    show_->showPicErrors = 0;
    if (!LoadShowFile(*show_, fileRef, false)) {
        error = showPath + ": cannot be read as a show";
        return false;
    }
    show_->fastDisplay = 0;
    // As the plug-in takes the host's rate: frames per 100 seconds.
    double rate100 = rate * 100.0;
    // The cast drops the fraction: 24000/1001 gives 2397.6 and is stored as 2397. A rate outside
    // the bounds leaves frameRate100 as it was.
    if (rate100 >= 1 && rate100 < 2147483647.0) frameRate100 = static_cast<int32_t>(rate100);
    // Threads that cannot be started leave the frames to those that did.
    for (int i = 0; i < std::max(lanes, 1); ++i) {
        lanes_.emplace_back(new (std::nothrow) Lane());
        if (!lanes_.back()) {
            // The destructor dereferences every entry of lanes_, so a null one must not stay.
            lanes_.pop_back();
            error = "not enough memory for a lane of the render";
            return false;
        }
        bool started = true;
        lanes_.back()->workers = CreateBandPool(threads, started);
    }
    return true;
}

bool CoreComposer::Compose(int lane, AVFrame* frame, int64_t number, std::string& error) {
    if (lane < 0 || lane >= Lanes()) {
        error = "no such lane of the render";
        return false;
    }
    Raster& output = lanes_[lane]->output;
    BandPool* const workers = lanes_[lane]->workers;
    int32_t n = number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
    // This has to come before any row pointer is taken, because it may move the frame to a new
    // buffer.
    if (av_frame_make_writable(frame) < 0) {
        error = "not enough memory for a frame";
        return false;
    }
    // The frame's own rows are the background and take the result; a
    // field's rows are only its own.
    const HostRows whole = {frame->data[0], frame->linesize[0], frame->width, frame->height};
    bool ok = true;
    switch (fields_) {
    case Fields::TopFirst:
    case Fields::BottomFirst: {
        int32_t firstParity = fields_ == Fields::TopFirst ? 0 : 1;
        for (int32_t pass = 0; ok && pass < 2; ++pass) {
            // BottomFirst draws parity 1 and then parity 0, both with the same frame number; only
            // the field type tells the two moments apart.
            int32_t parity = pass == 0 ? firstParity : 1 - firstParity;
            const HostRows field = fieldRows(frame, parity);
            // A frame one row high has no rows of parity 1.
            if (field.rows == 0) continue;
            ok = ComposeFrameInRows(*show_, n, pass == 0 ? FieldTypeFirst : FieldTypeSecond, parity, field,
                                    output, workers);
        }
        break;
    }
    case Fields::Interlaced:
    case Fields::InterlacedTop:
    case Fields::InterlacedBottom: ok = ComposeFrameInRows(*show_, n, FieldTypeBoth, 0, whole, output, workers); break;
    default: ok = ComposeFrameInRows(*show_, n, FieldTypeFrame, 1, whole, output, workers); break;
    }
    if (!ok) {
        error = "not enough memory for a frame";
        return false;
    }
    return true;
}
