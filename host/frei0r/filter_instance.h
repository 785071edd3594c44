// One frei0r filter instance: its parameters, the show it renders and the
// frames it composes. Instances share nothing but the lock around the core.
#pragma once

#include "host/frei0r/frame_time.h"
#include "imaging/raster.h"

#include <cstdint>
#include <memory>
#include <string>

struct Show;

const double DefaultFrameRate = 29.97;
// Stage height / width, as the settings hold it (AspectMode 7500).
const double DefaultStageAspect = 0.75;

class FilterInstance {
public:
    // Null when the size is no raster's or memory is short.
    static FilterInstance* Create(uint32_t width, uint32_t height);
    // Releases the instance and all it holds (null is fine).
    static void Destroy(FilterInstance* instance);
    ~FilterInstance() = default;
    FilterInstance(const FilterInstance&) = delete;
    FilterInstance& operator=(const FilterInstance&) = delete;

    // A new path is read at the next frame; the same path again reads nothing.
    void SetShowPath(const char* path);
    const char* ShowPath() const { return showPath_.c_str(); }
    void SetFrameRate(double rate) { frameRate_ = rate; }
    double FrameRate() const { return frameRate_; }
    void SetStageAspect(double aspect);
    double StageAspect() const { return stageAspect_; }

    // Composes the frame at `time` (in `unit`) over `in` into `out`, both
    // RGBA8888 frames of the instance's size; without a show `out` is `in`.
    // Without a known time it is the frame after the one composed last.
    void Update(double time, HostTimeUnit unit, const uint32_t* in, uint32_t* out);

    // True while a show is read and rendered.
    bool HasShow() const { return show_ != nullptr; }

private:
    FilterInstance(int32_t width, int32_t height);
    void ReadShow();
    bool SetStage();

    int32_t width_, height_;
    std::string showPath_;
    bool showPending_ = true;
    double frameRate_ = DefaultFrameRate;
    double stageAspect_ = DefaultStageAspect;
    int32_t nextFrame_ = 0;
    std::unique_ptr<Show> show_;
    Raster composed_;
};
