// Texels located for a run of target pixels, before they are treated: the
// additions along a row are a chain of dependent steps, and locating a
// chunk ahead fills the time they take.
#pragma once

#include <cstdint>

const int32_t ChunkPixels = 128;

// Pixel i samples p00[i], its right-hand neighbour columnStep[i] bytes on,
// the lower neighbours rowStep[i] bytes on (rows are bottom-up), with the
// fractions fu[i] across and fv[i] down.
struct TexelChunk {
    const uint8_t* p00[ChunkPixels];
    int32_t columnStep[ChunkPixels], rowStep[ChunkPixels];
    double fu[ChunkPixels], fv[ChunkPixels];
};
