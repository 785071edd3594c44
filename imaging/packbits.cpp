/*
 * Expands literal and run packets until the input is used up or the output is full, clipping each
 * packet to both.
 */
#include "imaging/packbits.h"

#include <cstring>

int32_t UnpackBits(uint8_t* dest, const uint8_t* source, int32_t n, int32_t limit) {
    int32_t produced = 0;
    while (n > 0 && produced < limit) {
        // The sign picks the packet type: 0x02 copies the next 3 bytes, while 0xFE is -2 and
        // repeats the next byte 3 times.
        int32_t header = static_cast<int8_t>(*source++);
        n--;
        int32_t room = limit - produced;
        if (header >= 0) {
            int32_t count = header + 1;
            if (count > n) count = n;
            int32_t copied = count < room ? count : room;
            std::memcpy(dest + produced, source, copied);
            produced += copied;
            source += count;
            n -= count;
        } else {
            // A run header as the last input byte has no value to repeat.
            if (n < 1) break;
            // -128 is a run of 129 here, not the no-op of some writers.
            int32_t count = -header + 1;
            int32_t copied = count < room ? count : room;
            std::memset(dest + produced, *source, copied);
            produced += copied;
            source++;
            n--;
        }
    }
    return produced;
}
