#include "host/frei0r/filter_instance.h"

#include "host/frei0r/frame_time.h"
#include "host/frei0r/host_stop.h"
#include "host/frei0r/messages.h"
#include "host/frei0r/picture_problems.h"
#include "host/frei0r/pixel_order.h"
#include "imaging/band_workers.h"
#include "show/frame_renderer.h"
#include "show/show.h"
#include "show/settings.h"
#include "show/show_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The core keeps library-wide state (the memory service's books, the frame
// hook, settings, the frame workers) as the plug-in it serves does, which
// hosts call one call at a time; every instance enters it under this lock.
std::mutex coreLock;

// Instances alive; the frame workers run while there is one.
int32_t liveInstances = 0;

// The input frame of the update in hand, for the frame hook.
struct HostFrame {
    const uint32_t* pixels;
    size_t rowBytes;
    int32_t width, height;
};
HostFrame hostFrame = {nullptr, 0, 0, 0};

// As the plug-in's FetchHostFrame: the input frame, at its size.
int32_t FetchFilterFrame(int32_t, Raster& target) {
    if (hostFrame.pixels == nullptr) return 0;
    const bool sized = target.Header() && target.Width() == hostFrame.width &&
                       target.Height() == hostFrame.height && target.Depth() == 32;
    if (!sized && !target.Create(hostFrame.width, hostFrame.height, 32)) return 0;
    FrameToRaster(hostFrame.pixels, hostFrame.rowBytes, target);
    return 1;
}

// The aspect the settings would hold: AspectMode is ten thousand times it.
float SettingsAspect(double aspect) {
    const double mode = std::floor(aspect * 10000.0 + 0.5);
    if (!(mode >= 1 && mode <= 1e8)) return static_cast<float>(DefaultStageAspect);
    return static_cast<float>(static_cast<int32_t>(mode) * 0.0001);
}

bool FileExists(const char* path) {
    struct stat status;
    return stat(path, &status) == 0;
}

}  // namespace

FilterInstance* FilterInstance::Create(uint32_t width, uint32_t height) {
    if (width < 1 || height < 1 || width > uint32_t(MaxRasterSide) || height > uint32_t(MaxRasterSide))
        return nullptr;
    std::lock_guard<std::mutex> hold(coreLock);
    std::unique_ptr<FilterInstance> instance(
        new (std::nothrow) FilterInstance(static_cast<int32_t>(width), static_cast<int32_t>(height)));
    if (!instance || !instance->composed_.Create(instance->width_, instance->height_, 32)) return nullptr;
    // Threads that cannot start leave the frames to fewer: nothing to refuse.
    if (++liveInstances == 1) StartFrameWorkers();
    return instance.release();
}

FilterInstance::FilterInstance(int32_t width, int32_t height) : width_(width), height_(height) {}

// The rasters go back to the core's memory service, so under the lock.
void FilterInstance::Destroy(FilterInstance* instance) {
    if (instance == nullptr) return;
    std::lock_guard<std::mutex> hold(coreLock);
    delete instance;
    if (--liveInstances == 0) StopFrameWorkers();
}

void FilterInstance::SetShowPath(const char* path) {
    const char* text = path ? path : "";
    if (showPending_ || showPath_ != text) {
        showPath_ = text;
        showPending_ = true;
    }
}

void FilterInstance::SetRateParameter(double parameter) {
    const CheckedValue rate = RateFromParameter(parameter);
    if (rate.refused) SayOnce(rate.why);
    rateParameter_ = rate.refused ? DefaultRateParameter : parameter;
    clock_.SetRate(rate.value);
}

void FilterInstance::SetStageAspect(double parameter) {
    const CheckedValue aspect = StageAspectFromParameter(parameter);
    if (aspect.refused) SayOnce(aspect.why);
    if (aspect.value == stageAspect_) return;
    stageAspect_ = aspect.value;
    if (show_) {
        std::lock_guard<std::mutex> hold(coreLock);
        if (!SetStage()) show_.reset();
    }
}

// The stage the editor laid the show out on, from the aspect.
bool FilterInstance::SetStage() {
    show_->aspect = SettingsAspect(stageAspect_);
    return show_->stageRaster.Create(StageWidthForAspect(show_->aspect), 480, 32);
}

// Called under the lock, with the host in hand. Reading loads every
// picture, so it happens once per path. What is wrong is said once, a line
// for the show or for each picture drawn as the placeholder; a show that
// cannot be read stops ffmpeg unless the video is to pass through.
void FilterInstance::ReadShow(const HostConvention& host) {
    showPending_ = false;
    show_.reset();
    const char* problem = nullptr;
    FileSpec fileRef = {};
    std::unique_ptr<Show> show;
    if (showPath_.empty()) {
        problem = "no show file is set";
    } else if (showPath_.size() >= sizeof fileRef.path) {
        problem = "the path is too long for a show";
    } else if (!FileExists(showPath_.c_str())) {
        problem = "the show file is missing";
    } else {
        SetFileSpecPath(fileRef, showPath_.c_str());
        show.reset(new (std::nothrow) Show());
        if (!show) {
            problem = "not enough memory for a show";
        } else {
            // Missing pictures become the placeholder, as in a host render.
            show->showPicErrors = 0;
            if (!LoadShowFile(*show, fileRef, false)) problem = "cannot be read as a show";
        }
    }
    if (problem == nullptr) {
        show_ = std::move(show);
        if (!SetStage()) {
            show_.reset();
            problem = "not enough memory for the stage";
        }
    }
    const std::string occasion = FileOccasion(showPath_.c_str());
    const std::string name = showPath_.empty() ? "(no show)" : showPath_;
    if (problem == nullptr) {
        for (const std::string& line : PictureProblems(*show_)) SayOnce(name + ": " + line, occasion);
        return;
    }
    if (passThrough_ || host.unit != HostTimeUnit::Milliseconds || !IsFfmpegCommand()) {
        SayOnce(name + ": " + problem + "; the video passes through", occasion);
        return;
    }
    SayOnce(name + ": " + problem + "; ffmpeg stops (passthrough, y as the fourth value, lets the video pass)",
            occasion);
    StopFfmpegCommand();
}

// Said on the first frame of a width whose rows a host lays out in a way
// no test has seen.
void FilterInstance::SayLayout(const HostConvention& host) {
    layoutSaid_ = true;
    if (host.layoutKnown || host.rowAlignment <= 1 || width_ % int32_t(host.rowAlignment) == 0) return;
    const std::string version =
        host.avfilterMajor > 0 ? "libavfilter " + std::to_string(host.avfilterMajor) : "a static ffmpeg";
    SayOnce("frames " + std::to_string(width_) + " wide from " + version + " are read with rows padded to " +
            std::to_string(host.rowAlignment) + " pixels, as libavfilter 8 pads them; if the pictures " +
            "come out sheared, give the filter frames a multiple of " + std::to_string(host.rowAlignment) +
            " pixels wide");
}

void FilterInstance::Update(double time, const HostConvention& host, const uint32_t* in, uint32_t* out) {
    if (in == nullptr || out == nullptr) return;
    const size_t rowBytes = FrameRowBytes(static_cast<uint32_t>(width_), host);
    if (rowBytes == 0) return;
    if (!layoutSaid_) SayLayout(host);
    const double seconds = HostTimeInSeconds(time, host.unit);
    const int32_t frame = clock_.FrameAt(seconds, HostTimeKnown(seconds));
    std::lock_guard<std::mutex> hold(coreLock);
    if (showPending_) ReadShow(host);
    if (show_) {
        // A whole progressive frame, as the plug-in renders one.
        show_->fastDisplay = 0;
        hostFrame = {in, rowBytes, width_, height_};
        fetchHostFrame = FetchFilterFrame;
        ComposeFrame(*show_, frame, FieldTypeFrame, 1, composed_);
        hostFrame = {nullptr, 0, 0, 0};
        RasterToFrame(composed_, out, rowBytes);
    } else if (out != in) {
        std::memmove(out, in, rowBytes * size_t(height_ - 1) + 4 * size_t(width_));
    }
}
