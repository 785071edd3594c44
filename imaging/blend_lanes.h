// The normal brush's blend of one sample, given as four 32-bit lanes, over
// one target pixel. Shared by the SSE2 sampler and the AVX one, which is
// built with other instruction-set flags: internal linkage keeps the two
// copies apart, so the linker cannot hand the AVX copy to SSE2 code.
#pragma once

#include <cstdint>
#include <cstring>

#include "imaging/sampling_isa.h"

#if defined(QV_SSE2_SAMPLING)
#include <emmintrin.h>

// w = (alpha * opacity) >> 8, each colour byte becomes
// (d * (255 - w) + s * w) >> 8, alpha 255. The sum is formed as
// d * 255 + (s - d) * w: equal modulo 2^16 and below 65536 since
// (255 - w) + w = 255, so 16-bit lanes hold it exactly, and d * 255 does
// not wait for the sample.
static inline void BlendNormalLanes(__m128i lanes, int32_t opacity, uint8_t* d) {
    const __m128i zero = _mm_setzero_si128();
    int32_t word;
    std::memcpy(&word, d, 4);
    const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
    const __m128i d255 = _mm_sub_epi16(_mm_slli_epi16(d16, 8), d16);
    const __m128i s16 = _mm_packs_epi32(lanes, zero);  // s0 s1 s2 alpha as 16-bit
    const __m128i alpha = _mm_shufflelo_epi16(s16, 0xFF);
    const __m128i w = _mm_srli_epi16(
        _mm_mullo_epi16(alpha, _mm_set1_epi16(static_cast<int16_t>(opacity))), 8);
    const __m128i mixed =
        _mm_srli_epi16(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(s16, d16), w)), 8);
    word = _mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)) | static_cast<int32_t>(0xFF000000u);
    std::memcpy(d, &word, 4);
}
#endif
