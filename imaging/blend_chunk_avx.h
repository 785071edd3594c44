// The normal brush over a chunk of located texels with 256-bit doubles: all
// four bytes of a sample in one register. The same IEEE operations in the
// same order as the SSE2 form, so the same bytes. Only for processors and
// systems with AVX (see AvxSamplingAvailable in the compositor).
#pragma once

#include "imaging/texel_chunk.h"

#include <cstdint>

// Blends samples 0..n-1 of the chunk over the n target pixels from d on.
void BlendNormalChunkAvx(const TexelChunk& chunk, int32_t n, uint8_t* d, int32_t opacity);
