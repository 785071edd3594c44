// A working buffer from the host's memory service, released when it goes
// out of scope, so that every return of a reader frees it.
#pragma once

#include "imaging/host_memory.h"

#include <cstdint>
#include <cstring>

class HostBuffer {
public:
    // A null buffer when the host refuses; Bytes() tells.
    explicit HostBuffer(uint32_t size) : bytes_(static_cast<uint8_t*>(HostAllocate(size))), size_(size) {
        if (bytes_ == nullptr) size_ = 0;
    }
    ~HostBuffer() { HostFree(bytes_); }
    HostBuffer(const HostBuffer&) = delete;
    HostBuffer& operator=(const HostBuffer&) = delete;

    uint8_t* Bytes() const { return bytes_; }
    uint32_t Size() const { return size_; }
    void Clear() {
        if (bytes_) std::memset(bytes_, 0, size_);
    }

private:
    uint8_t* bytes_;
    uint32_t size_;
};
