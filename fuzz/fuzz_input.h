// Splitting one fuzz input into the pieces a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return size_ == 0; }
    size_t remaining() const { return size_; }

    uint8_t byte() {
        if (size_ == 0) return 0;
        --size_;
        return *data_++;
    }

    uint32_t u16() { return byte() | (static_cast<uint32_t>(byte()) << 8); }

    // Up to `length` bytes as text (NULs kept out, so C strings see it all).
    std::string text(size_t length) {
        std::string s;
        while (length-- > 0 && size_ > 0) {
            char c = static_cast<char>(byte());
            if (c != '\0') s.push_back(c);
        }
        return s;
    }

    const uint8_t* rest(size_t& size) {
        size = size_;
        const uint8_t* p = data_;
        data_ += size_;
        size_ = 0;
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
};
