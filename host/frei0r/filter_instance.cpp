#include "host/frei0r/filter_instance.h"

#include "host/frei0r/pixel_order.h"
#include "show/frame_renderer.h"
#include "show/show.h"
#include "show/show_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// The core keeps library-wide state (the memory service's books, the frame
// hook, settings) as the plug-in it serves does, which hosts call one call
// at a time; every instance enters it under this lock.
std::mutex coreLock;

// The input frame of the update in hand, for the frame hook.
struct HostFrame {
    const uint32_t* pixels;
    int32_t width, height;
};
HostFrame hostFrame = {nullptr, 0, 0};

// As the plug-in's FetchHostFrame: the input frame, re-created at its size.
int32_t FetchFilterFrame(int32_t, Raster& target) {
    if (hostFrame.pixels == nullptr || !target.Create(hostFrame.width, hostFrame.height, 32)) return 0;
    FrameToRaster(hostFrame.pixels, target);
    return 1;
}

// The aspect the settings would hold: AspectMode is ten thousand times it.
float SettingsAspect(double aspect) {
    const double mode = std::floor(aspect * 10000.0 + 0.5);
    if (!(mode >= 1 && mode <= 1e8)) return static_cast<float>(DefaultStageAspect);
    return static_cast<float>(static_cast<int32_t>(mode) * 0.0001);
}

}  // namespace

FilterInstance* FilterInstance::Create(uint32_t width, uint32_t height) {
    if (width < 1 || height < 1 || width > uint32_t(MaxRasterSide) || height > uint32_t(MaxRasterSide))
        return nullptr;
    std::lock_guard<std::mutex> hold(coreLock);
    std::unique_ptr<FilterInstance> instance(
        new (std::nothrow) FilterInstance(static_cast<int32_t>(width), static_cast<int32_t>(height)));
    if (!instance || !instance->composed_.Create(instance->width_, instance->height_, 32)) return nullptr;
    return instance.release();
}

FilterInstance::FilterInstance(int32_t width, int32_t height) : width_(width), height_(height) {}

// The rasters go back to the core's memory service, so under the lock.
void FilterInstance::Destroy(FilterInstance* instance) {
    std::lock_guard<std::mutex> hold(coreLock);
    delete instance;
}

void FilterInstance::SetShowPath(const char* path) {
    const char* text = path ? path : "";
    if (showPending_ || showPath_ != text) {
        showPath_ = text;
        showPending_ = true;
    }
}

void FilterInstance::SetStageAspect(double aspect) {
    if (aspect == stageAspect_) return;
    stageAspect_ = aspect;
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

// Called under the lock. Reading loads every picture, so it happens once
// per path; a show that cannot be read is said once and the video passes.
void FilterInstance::ReadShow() {
    showPending_ = false;
    show_.reset();
    const char* problem = nullptr;
    FileSpec fileRef = {};
    std::unique_ptr<Show> show;
    if (showPath_.empty()) {
        problem = "no show file is set";
    } else if (showPath_.size() >= sizeof fileRef.path) {
        problem = "the path is too long";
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
    if (problem)
        std::fprintf(stderr, "quorvantile: %s: %s; the video passes through\n",
                     showPath_.empty() ? "(none)" : showPath_.c_str(), problem);
}

void FilterInstance::Update(double time, HostTimeUnit unit, const uint32_t* in, uint32_t* out) {
    if (in == nullptr || out == nullptr) return;
    const size_t frameBytes = 4 * size_t(width_) * size_t(height_);
    const double seconds = HostTimeInSeconds(time, unit);
    const int32_t frame = HostTimeKnown(seconds) ? NearestFrame(seconds, frameRate_) : nextFrame_;
    nextFrame_ = frame < INT32_MAX ? frame + 1 : frame;
    {
        std::lock_guard<std::mutex> hold(coreLock);
        if (showPending_) ReadShow();
        if (show_) {
            // A whole progressive frame, as the plug-in renders one.
            show_->fastDisplay = 0;
            hostFrame = {in, width_, height_};
            fetchHostFrame = FetchFilterFrame;
            ComposeFrame(*show_, frame, FieldTypeFrame, 1, composed_);
            hostFrame = {nullptr, 0, 0};
        }
    }
    if (show_)
        RasterToFrame(composed_, out);
    else if (out != in)
        std::memmove(out, in, frameBytes);
}
