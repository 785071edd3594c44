// frei0r frames and rasters. An RGBA8888 frame holds per pixel the bytes
// red, green, blue, alpha in that order in memory, top row first, rows of
// exactly 4 x width bytes; a 32-bit raster holds blue, green, red, alpha,
// bottom row first.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// Fills the 32-bit `target` (already of the frame's size) from `frame`.
void FrameToRaster(const uint32_t* frame, Raster& target);

// Writes the 32-bit `source` into `frame`, of the raster's size.
void RasterToFrame(const Raster& source, uint32_t* frame);
