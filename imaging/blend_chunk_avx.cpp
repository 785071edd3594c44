// Built with -mavx: nothing here may be reached unless the processor and
// the system support AVX. It uses no inline code from other headers but the
// internal-linkage blend, so no AVX copy of shared code reaches the linker.
#include "imaging/blend_chunk_avx.h"

#include "imaging/blend_lanes.h"
#include "imaging/sampling_isa.h"

#if defined(QV_AVX_SAMPLING)
#include <immintrin.h>

namespace {

__m128i widen(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(word));
}

}  // namespace

void BlendNormalChunkAvx(const TexelChunk& c, int32_t n, uint8_t* d, int32_t opacity) {
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p00 = c.p00[i];
        const uint8_t* p01 = p00 + c.rowStep[i];
        const int32_t across = c.columnStep[i];
        const __m128i i00 = widen(p00), i01 = widen(p01);
        // The differences are small integers, exact in either order of
        // subtracting and converting.
        const __m128i d0 = _mm_sub_epi32(widen(p00 + across), i00);
        const __m128i d1 = _mm_sub_epi32(widen(p01 + across), i01);
        const __m256d fu = _mm256_set1_pd(c.fu[i]), fv = _mm256_set1_pd(c.fv[i]);
        const __m256d top =
            _mm256_add_pd(_mm256_cvtepi32_pd(i00), _mm256_mul_pd(_mm256_cvtepi32_pd(d0), fu));
        const __m256d bottom =
            _mm256_add_pd(_mm256_cvtepi32_pd(i01), _mm256_mul_pd(_mm256_cvtepi32_pd(d1), fu));
        const __m256d sample = _mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), fv));
        BlendNormalLanes(_mm256_cvttpd_epi32(sample), opacity, d + 4 * i);
    }
}
#endif
