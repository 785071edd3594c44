// The normal brush's rows with 256-bit doubles: all four bytes of a sample
// in one register; blended two pixels per 128-bit register with AVX, four
// per 256-bit one with AVX2. Only the code between the target pragmas uses
// those instruction sets, and all of it has internal linkage, so no AVX copy
// of shared code reaches the linker; nothing here may be reached unless the
// processor and the system allow it (see the compositor's form choice).
#include "imaging/blend_normal_row.h"

#if defined(QV_AVX_SAMPLING)
#include <immintrin.h>

#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace {
namespace avx {

typedef __m128i Lanes;
const int32_t Group = 4;

#include "imaging/blend_normal_avx_sample.h"
#include "imaging/blend_normal_quads.h"
#include "imaging/blend_normal_walk256.h"
#include "imaging/blend_normal_lanes.h"
// Pixels are located four at a time: no smaller group.
const int32_t HalfGroup = 0;
template <int32_t N>
inline void BlendGroup(const Lanes* s, int32_t opacity, uint8_t* d) {
    for (int32_t i = 0; i < N; i += 2) BlendPair(s + i, opacity, d + 4 * i);
}
#include "imaging/blend_normal_sampled.h"
#include "imaging/blend_normal_loop.h"

}  // namespace avx
}  // namespace

void BlendNormalRowsAvx(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                        int32_t count) {
    avx::BlendRows(p, rows, n, count);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace {
namespace avx2 {

using avx::Lanes;
using avx::Locate;
using avx::SampleAt;
using avx::SampleFrom;
const int32_t Group = 8;

#include "imaging/blend_normal_quads.h"
#include "imaging/blend_normal_walk256.h"
#include "imaging/blend_normal_lanes.h"

// Four samples over four target pixels in sixteen 16-bit lanes, as
// BlendLanes does with eight.
inline void BlendQuad(const Lanes* s, int32_t opacity, uint8_t* d) {
    const __m256i d16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
    const __m256i d255 = _mm256_sub_epi16(_mm256_slli_epi16(d16, 8), d16);
    const __m256i s16 = _mm256_insertf128_si256(
        _mm256_castsi128_si256(_mm_packs_epi32(s[0], s[1])), _mm_packs_epi32(s[2], s[3]), 1);
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i w = _mm256_srli_epi16(
        _mm256_mullo_epi16(alpha, _mm256_set1_epi16(static_cast<int16_t>(opacity))), 8);
    const __m256i mixed = _mm256_srli_epi16(
        _mm256_add_epi16(d255, _mm256_mullo_epi16(_mm256_sub_epi16(s16, d16), w)), 8);
    const __m128i out = _mm_or_si128(
        _mm_packus_epi16(_mm256_castsi256_si128(mixed), _mm256_extracti128_si256(mixed, 1)),
        _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

const int32_t HalfGroup = 4;
template <int32_t N>
inline void BlendGroup(const Lanes* s, int32_t opacity, uint8_t* d) {
    for (int32_t i = 0; i < N; i += 4) BlendQuad(s + i, opacity, d + 4 * i);
}

#include "imaging/blend_normal_sampled.h"
#include "imaging/blend_normal_loop.h"

}  // namespace avx2
}  // namespace

void BlendNormalRowsAvx2(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                         int32_t count) {
    avx2::BlendRows(p, rows, n, count);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
