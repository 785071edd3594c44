// The render in stages on their own threads: the clip is read and decoded
// while frames are composed and converted to the encoder's format (the
// core's several at once, each in a lane of its own), and the ones before
// encoded, in the clip's order. A few frames are in flight at a time
// (bounded memory). Ctrl+C stops the reading, the frames in hand are
// finished and what was composed before them is written.
#pragma once

#include "host/render/clip_reader.h"
#include "host/render/core_composer.h"
#include "host/render/plugin_bridge.h"
#include "host/render/progress_report.h"
#include "host/render/video_writer.h"

#include <cstdint>
#include <string>

struct JobOutcome {
    int64_t frames = 0;             // frames written
    int64_t first = -1, last = -1;  // their numbers
    bool stopped = false;           // by Ctrl+C
    bool aborted = false;           // by a second one
    std::string error;              // the first failure, one line
};

// Exactly one of `core` and `plugin` composes; the core in as many of its
// lanes as the writer has conversion lanes.
JobOutcome RunRenderJob(ClipReader& reader, CoreComposer* core, PluginBridge* plugin, VideoWriter& writer,
                        ProgressReport& progress);
