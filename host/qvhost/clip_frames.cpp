/*
 * Serves any frame of a clip from a forward-only stream and a cache. Read asks the cache first; on
 * a miss it lets the stream run on or restarts it through startAt, and readTo then reads up to the
 * frame wanted. They share position_, the frame the stream gives next; a failed start or read sets
 * it to -1, so the next miss starts the stream again.
 */
#include "host/qvhost/clip_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

size_t frameBytes(int32_t width, int32_t height) {
    return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
}

std::string frameName(int32_t frame) {
    char text[32];
    std::snprintf(text, sizeof text, "frame %ld", static_cast<long>(frame));
    return text;
}

}  // namespace

ClipFrames::ClipFrames(FrameStream& stream, int32_t width, int32_t height, int32_t count,
                       const ReadPolicy& policy)
    : stream_(stream), width_(width), height_(height), count_(count), policy_(policy),
      cache_(policy.cacheBytes, frameBytes(width, height)) {}

bool ClipFrames::startAt(int32_t frame, std::string& error) {
    // The lead-in leaves one place in the cache for the frame itself: with room for 10 frames and
    // a leadIn of 30, a start for frame 100 begins at 91.
    const int32_t kept = static_cast<int32_t>(std::min<size_t>(cache_.Capacity() - 1, 1 << 20));
    const int32_t first = std::max(0, frame - std::max(0, std::min(policy_.leadIn, kept)));
    position_ = -1;
    ++starts_;
    if (!stream_.Start(first, error)) return false;
    position_ = first;
    return true;
}

bool ClipFrames::readTo(int32_t frame, std::string& error) {
    while (position_ <= frame) {
        // Only the frames the cache can hold up to `frame` are worth keeping.
        const bool keep = static_cast<size_t>(frame - position_) < cache_.Capacity();
        // With room for 10 frames, reading from 80 to 100 keeps 91 to 100; 80 to 90 go through the
        // one buffer passing_.
        uint8_t* pixels = keep ? cache_.Make(position_) : nullptr;
        if (!keep) {
            if (!passing_) passing_.reset(new (std::nothrow) uint8_t[cache_.FrameBytes()]);
            pixels = passing_.get();
        }
        if (pixels == nullptr) {
            error = "no memory for " + frameName(position_);
            return false;
        }
        std::string why;
        if (!stream_.Next(pixels, why)) {
            // The place was made before its pixels were read, so it must go, or Find could hand
            // out an unfinished picture.
            if (keep) cache_.Forget(position_);
            error = why.empty() ? "the clip ends before " + frameName(position_) : why;
            position_ = -1;
            return false;
        }
        ++position_;
    }
    return true;
}

bool ClipFrames::Read(int32_t frame, uint8_t* pixels, std::string& error) {
    if (frame < 0 || frame >= count_ || cache_.FrameBytes() == 0) {
        error = "the clip has no " + frameName(frame);
        return false;
    }
    const uint8_t* kept = cache_.Find(frame);
    if (kept == nullptr) {
        // With position_ at 50 and a readOn of 20, frames 50 to 70 are reached by reading on; 49
        // or 71 needs a new start.
        const bool ahead = position_ >= 0 && frame >= position_ && frame - position_ <= policy_.readOn;
        if (!ahead && !startAt(frame, error)) return false;
        if (!readTo(frame, error)) return false;
        kept = cache_.Find(frame);
        if (kept == nullptr) {
            error = "no memory for " + frameName(frame);
            return false;
        }
    }
    std::memcpy(pixels, kept, cache_.FrameBytes());
    return true;
}

int32_t ClipFrames::Serve(void* context, int32_t frame, int32_t, void* pixels, int32_t width, int32_t height) {
    ClipFrames* clip = static_cast<ClipFrames*>(context);
    // The size must match, because Read copies a whole frame of the clip's own size into `pixels`.
    if (clip == nullptr || pixels == nullptr || width != clip->width_ || height != clip->height_) return 0;
    std::string error;
    if (clip->Read(frame, static_cast<uint8_t*>(pixels), error)) return 1;
    // The request's 16-bit frame number turns negative past 32767.
    if (frame < 0) error = "frames past 32767 cannot be asked for through the host library";
    // Said once, not at every repaint that asks again.
    if (error != clip->lastError_) std::fprintf(stderr, "qvhost: %s\n", error.c_str());
    clip->lastError_ = error;
    return 0;
}
