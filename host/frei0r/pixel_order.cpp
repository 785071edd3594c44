#include "host/frei0r/pixel_order.h"

namespace {

// Red and blue change places; green and alpha stay. The same step goes
// either way.
void SwapRedBlueRow(const uint8_t* from, uint8_t* to, int32_t width) {
    for (int32_t x = 0; x < width; ++x, from += 4, to += 4) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        to[3] = from[3];
    }
}

}  // namespace

void FrameToRaster(const uint32_t* frame, Raster& target) {
    const int32_t width = target.Width(), height = target.Height();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(frame);
    for (int32_t y = 0; y < height; ++y)
        SwapRedBlueRow(bytes + 4 * size_t(width) * size_t(y), target.Row(height - 1 - y), width);
}

void RasterToFrame(const Raster& source, uint32_t* frame) {
    const int32_t width = source.Width(), height = source.Height();
    uint8_t* bytes = reinterpret_cast<uint8_t*>(frame);
    for (int32_t y = 0; y < height; ++y)
        SwapRedBlueRow(source.Row(height - 1 - y), bytes + 4 * size_t(width) * size_t(y), width);
}
