// Red, green and blue (0 to 255) and hue, luminance and saturation (0 to 240)
// in integer arithmetic, divisions truncating.
#pragma once

#include <cstdint>

struct Hls {
    int32_t h, l, s;
};

struct Rgb {
    int32_t r, g, b;
};

enum { HlsMaximum = 240, RgbMaximum = 255 };

Hls rgbToHls(int32_t r, int32_t g, int32_t b);
// Any hue is taken round the circle once; the channels come back in 0..255.
Rgb hlsToRgb(int32_t h, int32_t l, int32_t s);
