/*
 * Draws one turned, scaled picture by walking the target pixels around its centre and stepping the
 * matching picture position along. Positions inside the picture give a blend of four neighbouring
 * pixels, which is then mixed into the target by alpha and opacity. Both rasters are addressed
 * from their last row backwards, so y = 0 is the last row.
 */
#include "bench/plain_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void DrawPlainKernel(const Raster& picture, Raster& target, const KeyFrame& state) {
    const int32_t pw = picture.Width(), ph = picture.Height();
    const int32_t dw = target.Width(), dh = target.Height();
    // Blending needs a neighbour in both directions, and a zero size would divide by zero below.
    if (pw < 2 || ph < 2 || state.width == 0 || state.height == 0) return;
    const double theta = state.rotation * 3.14159265358979323846 / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    const double sx = pw / static_cast<double>(state.width);
    const double sy = ph / static_cast<double>(state.height);
    // Picture position per target pixel, 16.16 fixed point.
    const int64_t one = 1 << 16;
    // One target pixel to the right moves the picture position by this much: unturned at half
    // size, sx is 2, so uX is 131072 and vX is 0.
    const int64_t uX = std::llround(c * sx * one), vX = std::llround(-s * sy * one);
    const double hw = state.width / 2.0, hh = state.height / 2.0;
    // Half the diagonal covers the picture at any angle, with one pixel to spare.
    const double reach = std::sqrt(hw * hw + hh * hh) + 1;
    const int32_t x0 = std::max(0, static_cast<int32_t>(state.centreX - reach));
    const int32_t x1 = std::min(dw, static_cast<int32_t>(state.centreX + reach) + 1);
    const int32_t y0 = std::max(0, static_cast<int32_t>(state.centreY - reach));
    const int32_t y1 = std::min(dh, static_cast<int32_t>(state.centreY + reach) + 1);
    // An amount of 20 gives 51, hence an opacity of 204.
    const int32_t opacity = 255 - std::min(255, std::max(0, static_cast<int32_t>(state.amount * 2.55 + 0.5)));
    // The strict limit keeps iu at or below pw - 2, so the pixel to the right exists; likewise for
    // rows.
    const int64_t uLimit = static_cast<int64_t>(pw - 1) << 16, vLimit = static_cast<int64_t>(ph - 1) << 16;
    const int32_t stride = picture.RowBytes();
    const uint8_t* top = picture.Row(ph - 1);
    for (int32_t y = y0; y < y1; ++y) {
        const double ry = y + 0.5 - state.centreY, rx = x0 + 0.5 - state.centreX;
        // Computed afresh for each row, from pixel centres, so rounding in the steps does not
        // build up down the picture.
        int64_t u = std::llround(((c * rx + s * ry) * sx + pw / 2.0) * one);
        int64_t v = std::llround(((-s * rx + c * ry) * sy + ph / 2.0) * one);
        uint8_t* d = target.Row(dh - 1 - y) + 4 * x0;
        for (int32_t x = x0; x < x1; ++x, u += uX, v += vX, d += 4) {
            if (u < 0 || v < 0 || u >= uLimit || v >= vLimit) continue;
            const int32_t iu = static_cast<int32_t>(u >> 16), iv = static_cast<int32_t>(v >> 16);
            const int32_t fu = static_cast<int32_t>(u >> 8) & 255, fv = static_cast<int32_t>(v >> 8) & 255;
            const uint8_t* p0 = top - static_cast<intptr_t>(iv) * stride + 4 * iu;
            const uint8_t* p1 = p0 - stride;
            int32_t sample[4];
            for (int k = 0; k < 4; ++k) {
                const int32_t upper = p0[k] * (256 - fu) + p0[k + 4] * fu;
                const int32_t lower = p1[k] * (256 - fu) + p1[k + 4] * fu;
                sample[k] = (upper * (256 - fv) + lower * fv) >> 16;
            }
            const int32_t w = (sample[3] * opacity) >> 8;
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((d[k] * (255 - w) + sample[k] * w) >> 8);
            d[3] = 255;
        }
    }
}
