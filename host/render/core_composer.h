// The frames composed by the portable core in this process, call for call
// as the plug-in composes them when a host renders the effect: the same
// settings, the same field handling, the same bytes.
#pragma once

#include "host/render/render_options.h"
#include "imaging/raster.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstdint>
#include <memory>
#include <string>

struct Show;

class CoreComposer {
public:
    CoreComposer();
    ~CoreComposer();
    // Reads the show (the settings text is already loaded); `rate` is the one
    // the plug-in would be told. False with `error`.
    bool Start(const std::string& showPath, Fields fields, double rate, std::string& error);
    // Composes frame `number` over the BGRA `frame`, in place.
    bool Compose(AVFrame* frame, int64_t number, std::string& error);

private:
    std::unique_ptr<Show> show_;
    Fields fields_ = Fields::Progressive;
    // Kept from frame to frame: a raster of the same size is not made again.
    Raster output_;
    bool workers_ = false;
};

// The plug-in's settings text from `path` (a missing file reads as empty, as
// for the plug-in), with this render's stage aspect and field order; never
// written back. False after `error` when the file exists but cannot be read.
bool LoadRenderSettings(const std::string& path, int aspectMode, Fields fields, std::string& error);
