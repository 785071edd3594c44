// Multi-byte integers of stored files, read in either byte order, written little-endian.
#pragma once

#include <cstdint>

// The sum of the bytes weighted by powers of 256, lowest first (little-endian)
// or last (big-endian), modulo 2^32: bytes beyond the fourth add nothing.
int32_t ReadInt(const uint8_t* bytes, int32_t count, bool bigEndian);

inline uint32_t ReadUnsigned(const uint8_t* bytes, int32_t count, bool bigEndian) {
    return static_cast<uint32_t>(ReadInt(bytes, count, bigEndian));
}

// Stores the low `count` bytes of `value`, lowest first: how every file this
// library writes keeps its numbers.
void WriteLittle(uint8_t* bytes, uint32_t value, int32_t count);
