/*
 * Shifts bytes in and out of 32-bit integers, so the result does not depend on the byte order of
 * the processor running it.
 */
#include "base/byte_order.h"

int32_t ReadInt(const uint8_t* bytes, int32_t count, bool bigEndian) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < count && i < 4; ++i) {
        uint8_t b = bigEndian ? bytes[count - 1 - i] : bytes[i];
        sum |= static_cast<uint32_t>(b) << (8 * i);
    }
    return static_cast<int32_t>(sum);
}

void WriteLittle(uint8_t* bytes, uint32_t value, int32_t count) {
    for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
