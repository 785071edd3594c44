// Multi-byte integers of picture files, in either byte order.
#pragma once

#include <cstdint>

// The sum of the bytes weighted by powers of 256, lowest first (little-endian)
// or last (big-endian), modulo 2^32: bytes beyond the fourth add nothing.
int32_t ReadInt(const uint8_t* bytes, int32_t count, bool bigEndian);

inline uint32_t ReadUnsigned(const uint8_t* bytes, int32_t count, bool bigEndian) {
    return static_cast<uint32_t>(ReadInt(bytes, count, bigEndian));
}
