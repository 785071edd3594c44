// frei0r frames and rasters. An RGBA8888 frame holds per pixel the bytes
// red, green, blue, alpha in that order in memory, top row first, each row
// `rowBytes` after the one before (4 x width in frei0r's own layout); a
// 32-bit raster holds blue, green, red, alpha, bottom row first.
#pragma once

#include "imaging/raster.h"

#include <cstddef>
#include <cstdint>

// Fills the 32-bit `target` (already of the frame's size) from `frame`.
// Rows are shared among the frame workers, when they run.
void FrameToRaster(const uint32_t* frame, size_t rowBytes, Raster& target);

// Writes the 32-bit `source` into `frame`, of the raster's size; the bytes
// between the end of a row and the next are left as they were.
void RasterToFrame(const Raster& source, uint32_t* frame, size_t rowBytes);
