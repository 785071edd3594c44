/*
 * Keeps frames in a bounded set of equal buffers and orders them by a counting clock. Find and
 * Make stamp the slot they give out, Make reuses the lowest stamp when it cannot add a buffer, and
 * Forget zeroes a stamp so that its buffer goes first.
 */
#include "host/qvhost/frame_cache.h"

#include <new>

namespace {
const int32_t NoFrame = -1;
}

// A budget of 268435456 bytes and 1920x1080 frames of 8294400 bytes give 32 slots. A budget below
// one frame still gives one.
FrameCache::FrameCache(size_t budgetBytes, size_t frameBytes)
    : frameBytes_(frameBytes), capacity_(frameBytes > 0 && budgetBytes / frameBytes > 0 ? budgetBytes / frameBytes : 1) {
    slots_.reserve(capacity_);
}

FrameCache::Slot* FrameCache::slotOf(int32_t frame) {
    for (Slot& slot : slots_)
        if (slot.frame == frame) return &slot;
    return nullptr;
}

const uint8_t* FrameCache::Find(int32_t frame) {
    // Forgotten slots carry NoFrame, so a search for it would hand out stale pixels.
    Slot* slot = frame == NoFrame ? nullptr : slotOf(frame);
    if (slot == nullptr) return nullptr;
    slot->used = ++clock_;
    return slot->pixels.get();
}

uint8_t* FrameCache::Make(int32_t frame) {
    if (frame == NoFrame || frameBytes_ == 0) return nullptr;
    Slot* slot = slotOf(frame);
    if (slot == nullptr && slots_.size() < capacity_) {
        std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[frameBytes_]);
        if (pixels) {
            slots_.push_back(Slot{frame, 0, std::move(pixels)});
            slot = &slots_.back();
        }
    }
    // Full, or no memory for another frame: the least recently used buffer
    // (a forgotten one first) is taken.
    if (slot == nullptr) {
        for (Slot& candidate : slots_)
            if (slot == nullptr || candidate.used < slot->used) slot = &candidate;
    }
    if (slot == nullptr) return nullptr;
    slot->frame = frame;
    slot->used = ++clock_;
    return slot->pixels.get();
}

void FrameCache::Forget(int32_t frame) {
    Slot* slot = slotOf(frame);
    if (slot == nullptr) return;
    slot->frame = NoFrame;
    slot->used = 0;
}
