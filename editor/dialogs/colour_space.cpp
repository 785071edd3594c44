/*
 * Converts colours both ways in whole numbers, with 240 standing for the full circle of hue and
 * for full luminance and saturation. Most divisions add half the divisor first, so that truncating
 * rounds to the nearest value.
 */
#include "editor/dialogs/colour_space.h"

#include <algorithm>

namespace {

// One channel's level at hue t between the low level p and the high level q: it climbs up to 40,
// stays high to 120, falls until 160 and then stays low.
int32_t part(int32_t p, int32_t q, int32_t t) {
    if (t < 0)
        t += 240;
    else if (t > 240)
        t -= 240;
    if (t < 40) return p + ((q - p) * t + 20) / 40;
    if (t < 120) return q;
    if (t >= 160) return p;
    return p + ((q - p) * (160 - t) + 20) / 40;
}

int32_t toByte(int32_t v) {
    int32_t byte = (v * 255 + 120) / 240;
    return std::min(255, std::max(0, byte));
}

}  // namespace

Hls rgbToHls(int32_t r, int32_t g, int32_t b) {
    r = std::min(255, std::max(0, r));
    g = std::min(255, std::max(0, g));
    b = std::min(255, std::max(0, b));
    const int32_t mx = std::max(r, std::max(g, b));
    const int32_t mn = std::min(r, std::min(g, b));
    Hls out;
    out.l = ((mx + mn) * 240 + 255) / 510;
    // Greys leave here, since the divisions below would be by zero.
    if (mx == mn) {
        out.h = 0;
        out.s = 0;
        return out;
    }
    const int32_t d = mx - mn;
    if (out.l <= 120)
        out.s = (d * 240 + (mx + mn) / 2) / (mx + mn);
    else
        out.s = (d * 240 + (510 - mx - mn) / 2) / (510 - mx - mn);
    const int32_t rd = ((mx - r) * 40 + d / 2) / d;
    const int32_t gd = ((mx - g) * 40 + d / 2) / d;
    const int32_t bd = ((mx - b) * 40 + d / 2) / d;
    int32_t h;
    if (r == mx)
        h = bd - gd;
    else if (g == mx)
        h = 80 + rd - bd;
    else
        h = 160 + gd - rd;
    if (h < 0) h += 240;
    if (h > 240) h -= 240;
    out.h = h;
    return out;
}

// The three channels read the same curve 80, a third of the circle, apart. Pure red (0, 120, 240)
// gives m2 = 240 and m1 = 0, hence 255, 0, 0.
Rgb hlsToRgb(int32_t h, int32_t l, int32_t s) {
    const int32_t m2 = l <= 120 ? (l * s + l * 240 + 120) / 240 : l + s - (l * s + 120) / 240;
    const int32_t m1 = 2 * l - m2;
    return Rgb{toByte(part(m1, m2, h + 80)), toByte(part(m1, m2, h)), toByte(part(m1, m2, h - 80))};
}
