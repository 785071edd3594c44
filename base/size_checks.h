// Sizes computed from a picture file. The product is a 32-bit library, so
// every product and sum of file values is checked before it is used.
#pragma once

#include <cstdint>

// a x b, when it fits in 32 bits.
inline bool CheckedProduct(uint32_t a, uint32_t b, uint32_t& out) {
    if (a != 0 && b > UINT32_MAX / a) return false;
    out = a * b;
    return true;
}

// a x b x c, when every partial product fits in 32 bits.
inline bool CheckedProduct3(uint32_t a, uint32_t b, uint32_t c, uint32_t& out) {
    uint32_t ab;
    return CheckedProduct(a, b, ab) && CheckedProduct(ab, c, out);
}

// a + b, when it fits in 32 bits.
inline bool CheckedSum(uint32_t a, uint32_t b, uint32_t& out) {
    if (b > UINT32_MAX - a) return false;
    out = a + b;
    return true;
}

// The bytes [offset, offset + length) lie inside a block of `size` bytes.
inline bool RangeInside(uint32_t offset, uint32_t length, uint32_t size) {
    return offset <= size && length <= size - offset;
}

// A position or length that FileStream::Seek can take (a signed 32-bit offset).
inline bool SeekableOffset(uint32_t value) { return value <= 0x7FFFFFFFu; }
