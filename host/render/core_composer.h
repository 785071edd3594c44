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
#include <vector>

struct BandPool;
struct Show;

class CoreComposer {
public:
    CoreComposer();
    ~CoreComposer();
    CoreComposer(const CoreComposer&) = delete;
    CoreComposer& operator=(const CoreComposer&) = delete;
    // Reads the show (the settings text is already loaded); `rate` is the one
    // the plug-in would be told. Frames are composed in `lanes` lanes at
    // once, each frame shared by `threads` threads, the lane's own included.
    // False with `error`.
    bool Start(const std::string& showPath, Fields fields, double rate, int lanes, int threads,
               std::string& error);
    int Lanes() const { return static_cast<int>(lanes_.size()); }
    // Composes frame `number` over the BGRA `frame`, in place, in lane
    // `lane`: one frame at a time in each lane.
    bool Compose(int lane, AVFrame* frame, int64_t number, std::string& error);

private:
    // The lanes read the one show and draw each in a raster of its own with
    // threads of its own.
    struct Lane {
        Raster output;  // kept from frame to frame, so as not to be made again
        BandPool* workers = nullptr;
    };
    std::unique_ptr<Show> show_;
    Fields fields_ = Fields::Progressive;
    std::vector<std::unique_ptr<Lane>> lanes_;
};

// The plug-in's settings text from `path` (a missing file reads as empty, as
// for the plug-in), with this render's stage aspect and field order; never
// written back. False after `error` when the file exists but cannot be read.
bool LoadRenderSettings(const std::string& path, int aspectMode, Fields fields, std::string& error);
