// Any frame of a clip by its number, read when it is asked for: from a
// decoder that only goes forward (read on a little, or started again at the
// frame wanted), with the frames read kept in a cache of a fixed budget.
#pragma once

#include "host/qvhost/frame_cache.h"

#include <cstdint>
#include <string>

// A clip's frames in order, from any frame it is started at.
class FrameStream {
public:
    virtual ~FrameStream() {}
    // Starts over so that the next frame read is `first`; false with `error`.
    virtual bool Start(int32_t first, std::string& error) = 0;
    // The next frame into `pixels` (width x height x 4 bytes). False with
    // `error` set when it cannot be read, with `error` empty at the clip's end.
    virtual bool Next(uint8_t* pixels, std::string& error) = 0;
};

struct ReadPolicy {
    size_t cacheBytes;
    // A frame at most this far ahead of the stream is reached by reading on;
    // one further ahead, or behind, by starting the stream again.
    int32_t readOn;
    // A new start begins this many frames before the one asked for (as far
    // as the cache holds them), so that steps backwards find them kept.
    int32_t leadIn;
};

class ClipFrames {
public:
    ClipFrames(FrameStream& stream, int32_t width, int32_t height, int32_t count, const ReadPolicy& policy);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Count() const { return count_; }
    // Frame `frame` into `pixels`; false with `error` when it cannot be had.
    bool Read(int32_t frame, uint8_t* pixels, std::string& error);
    // How often the stream was started; the cache's frames.
    int32_t Starts() const { return starts_; }
    const FrameCache& Cache() const { return cache_; }

    // The host library's frame source (avxHostFrameSource), context a ClipFrames.
    static int32_t Serve(void* context, int32_t frame, int32_t field, void* pixels, int32_t width, int32_t height);

private:
    bool startAt(int32_t frame, std::string& error);
    bool readTo(int32_t frame, std::string& error);

    FrameStream& stream_;
    int32_t width_, height_, count_;
    ReadPolicy policy_;
    FrameCache cache_;
    std::unique_ptr<uint8_t[]> passing_;  // frames read on past, too far back to keep
    int32_t position_ = -1;               // the frame the stream gives next; -1 not started
    int32_t starts_ = 0;
    std::string lastError_;
};
