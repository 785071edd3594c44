// Decoded frames kept by number within a byte budget, so that an editor
// stepping about near where it is does not wait for the decoder again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FrameCache {
public:
    // Room for budgetBytes / frameBytes frames, and never less than one.
    FrameCache(size_t budgetBytes, size_t frameBytes);

    size_t Capacity() const { return capacity_; }
    size_t FrameBytes() const { return frameBytes_; }
    // Bytes of frame memory held now; never more than Capacity() frames.
    size_t HeldBytes() const { return slots_.size() * frameBytes_; }

    // The pixels of `frame`, now the most recently used; null when not kept.
    const uint8_t* Find(int32_t frame);
    // A buffer that will hold `frame`: a new one while there is room, else the
    // least recently used frame's. Null when the memory cannot be had.
    uint8_t* Make(int32_t frame);
    // Drops `frame`, as when its buffer could not be filled.
    void Forget(int32_t frame);

private:
    struct Slot {
        int32_t frame;
        uint64_t used;
        std::unique_ptr<uint8_t[]> pixels;
    };
    Slot* slotOf(int32_t frame);

    size_t frameBytes_;
    size_t capacity_;
    uint64_t clock_ = 0;
    std::vector<Slot> slots_;
};
