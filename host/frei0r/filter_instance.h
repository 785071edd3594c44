// One frei0r filter instance: its parameters, the show it renders and the
// frames it composes. Instances share nothing but the lock around the core
// and the threads that share each frame, which run while any instance lives.
#pragma once

#include "host/frei0r/filter_parameters.h"
#include "host/frei0r/frame_clock.h"
#include "host/frei0r/host_convention.h"
#include "imaging/raster.h"

#include <cstdint>
#include <memory>
#include <string>

struct Show;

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
    // The parameters as the host gives them (0 ... 1); a value refused is
    // said once and the one used instead is kept.
    void SetRateParameter(double parameter);
    double RateParameter() const { return rateParameter_; }
    void SetStageAspect(double aspect);
    double StageAspect() const { return stageAspect_; }
    void SetPassThrough(bool passThrough) { passThrough_ = passThrough; }
    bool PassThrough() const { return passThrough_; }

    // Composes the frame at `time` over `in` into `out`, both RGBA8888
    // frames of the instance's size laid out as `host` lays them; without a
    // show `out` is `in`. The time is in the host's unit; one that stands
    // for none takes the frame after the one composed last.
    void Update(double time, const HostConvention& host, const uint32_t* in, uint32_t* out);

    // True while a show is read and rendered.
    bool HasShow() const { return show_ != nullptr; }

private:
    FilterInstance(int32_t width, int32_t height);
    void ReadShow(const HostConvention& host);
    bool SetStage();
    void SayLayout(const HostConvention& host);

    int32_t width_, height_;
    std::string showPath_;
    bool showPending_ = true;
    double rateParameter_ = DefaultRateParameter;
    double stageAspect_ = DefaultStageAspect;
    bool passThrough_ = false;
    bool layoutSaid_ = false;
    FrameClock clock_;
    std::unique_ptr<Show> show_;
    Raster composed_;
};
