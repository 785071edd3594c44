#include "host/frei0r/pixel_order.h"

#include "imaging/band_workers.h"

#include <algorithm>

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

// One conversion, cut into bands of frame rows.
struct Conversion {
    const uint8_t* frameIn;  // the frame read, or null
    uint8_t* frameOut;       // the frame written, or null
    size_t rowBytes;
    const Raster* rasterIn;
    Raster* rasterOut;
    int32_t width, height, bandRows;
};

void ConvertBand(void* context, int32_t band) {
    const Conversion& c = *static_cast<const Conversion*>(context);
    const int32_t first = band * c.bandRows, end = std::min(first + c.bandRows, c.height);
    for (int32_t y = first; y < end; ++y) {
        const size_t offset = c.rowBytes * size_t(y);
        if (c.frameIn)
            SwapRedBlueRow(c.frameIn + offset, c.rasterOut->Row(c.height - 1 - y), c.width);
        else
            SwapRedBlueRow(c.rasterIn->Row(c.height - 1 - y), c.frameOut + offset, c.width);
    }
}

// A band a thread, a few rows at least: the rows are a plain copy.
void Convert(Conversion& c) {
    const int32_t bands = std::max(1, std::min(BandThreads(), c.height / 16));
    c.bandRows = (c.height + bands - 1) / bands;
    RunBands(ConvertBand, &c, bands);
}

}  // namespace

void FrameToRaster(const uint32_t* frame, size_t rowBytes, Raster& target) {
    Conversion c = {reinterpret_cast<const uint8_t*>(frame), nullptr, rowBytes, nullptr, &target,
                    target.Width(), target.Height(), 0};
    Convert(c);
}

void RasterToFrame(const Raster& source, uint32_t* frame, size_t rowBytes) {
    Conversion c = {nullptr, reinterpret_cast<uint8_t*>(frame), rowBytes, &source, nullptr,
                    source.Width(), source.Height(), 0};
    Convert(c);
}
