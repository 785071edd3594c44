// Conversion of a double to a 32-bit integer, truncating toward zero, that
// refuses what the conversion cannot represent. Keyframe values come from
// stored shows and may be anything, NaN and infinities included.
#pragma once

#include <cstdint>

// False, leaving `out` alone, when `v` is NaN, infinite or truncates to a
// value outside the 32-bit signed range.
inline bool CheckedTrunc(double v, int32_t& out) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    out = static_cast<int32_t>(v);
    return true;
}
