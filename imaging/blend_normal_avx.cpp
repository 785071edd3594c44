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

#include "imaging/blend_normal_walk256.h"
#include "imaging/blend_normal_lanes.h"

// Pixels located four at a time, a quad per 256-bit register of doubles,
// pixel i of a quad in lane i: the same conversions and subtractions as
// Locate, a lane each.
struct Located {
    __m128i offset[Group / 4];  // of the upper-left texels from the picture's base
    __m256d fu[Group / 4], fv[Group / 4];
};

template <int32_t N>
inline void LocateTexels(const NormalPicture& p, const __m128d* at, Located& group) {
    static_assert(N % 4 == 0, "pixels are located four at a time");
    const __m256d height = _mm256_set1_pd(p.ph);
    const __m128i stride = _mm_set1_epi32(p.stride);
    for (int32_t q = 0; q < N / 4; ++q) {
        const __m128d* a = at + 4 * q;
        const __m256d a02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(a[0]), a[2], 1);
        const __m256d a13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(a[1]), a[3], 1);
        const __m256d u = _mm256_unpacklo_pd(a02, a13), v = _mm256_unpackhi_pd(a02, a13);
        const __m128i iu = _mm256_cvttpd_epi32(u), iv = _mm256_cvttpd_epi32(v);
        const __m128i rowBelow = _mm256_cvttpd_epi32(_mm256_sub_pd(height, v));
        // Rows and columns are at most MaxRasterSide: the offsets fit.
        group.offset[q] = _mm_add_epi32(_mm_mullo_epi32(rowBelow, stride), _mm_slli_epi32(iu, 2));
        group.fu[q] = _mm256_sub_pd(u, _mm256_cvtepi32_pd(iu));
        group.fv[q] = _mm256_sub_pd(v, _mm256_cvtepi32_pd(iv));
    }
}

inline const uint8_t* FirstTexel(const NormalPicture& p, const Located& group) {
    return p.base + _mm_cvtsi128_si32(group.offset[0]);
}

// Four samples over four target pixels in sixteen 16-bit lanes (pixel i in
// lanes 4i .. 4i + 3), as BlendLanes does with eight.
inline void BlendQuadWords(__m256i s16, int32_t opacity, uint8_t* d) {
    const __m256i d16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
    const __m256i d255 = _mm256_sub_epi16(_mm256_slli_epi16(d16, 8), d16);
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

// Four samples, each its four bytes in 32-bit lanes.
inline void BlendQuad(const Lanes* s, int32_t opacity, uint8_t* d) {
    BlendQuadWords(_mm256_insertf128_si256(_mm256_castsi128_si256(_mm_packs_epi32(s[0], s[1])),
                                           _mm_packs_epi32(s[2], s[3]), 1),
                   opacity, d);
}

// The four bytes of four samples, each channel a 32-bit lane per pixel, as
// 16-bit lanes in pixel order.
inline __m256i QuadWords(__m128i b, __m128i g, __m128i r, __m128i a) {
    const __m128i bg = _mm_packs_epi32(b, g), ra = _mm_packs_epi32(r, a);
    const __m128i br = _mm_unpacklo_epi16(bg, ra), ga = _mm_unpackhi_epi16(bg, ra);
    return _mm256_set_m128i(_mm_unpackhi_epi16(br, ga), _mm_unpacklo_epi16(br, ga));
}

// Texels side by side in a row (across is 4): each pixel's two upper
// texels are one 64-bit load, its two lower ones another, pixel i of the
// quad in 64-bit lane i.
struct TexelPairs {
    __m256i upper, lower;
};

inline TexelPairs LoadPairs(const NormalPicture& p, __m128i offsets) {
    alignas(16) int32_t offset[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(offset), offsets);
    const uint8_t* const base = p.base;
    auto pairs = [&](intptr_t step) {
        auto two = [&](int32_t i) {
            const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + offset[i] + step));
            return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low),
                                                 reinterpret_cast<const double*>(base + offset[i + 1] + step)));
        };
        return _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(2), 1);
    };
    return {pairs(0), pairs(p.down)};
}

// 2^52 as a double: with a byte b in its lowest mantissa bits it is 2^52 + b
// exactly, and the difference of two such is that of the bytes.
const int64_t TwoTo52Bits = 0x4330000000000000;

// Byte K of the texel at byte Texel (0 or 4) of each 64-bit lane, as 2^52
// plus the byte.
template <int32_t K, int32_t Texel>
inline __m256d OffsetByte(__m256i pairs) {
    const int64_t rest = static_cast<int64_t>(0x8080808080808000ull);
    const __m256i from = _mm256_set_epi64x(rest | (8 + Texel + K), rest | (Texel + K),
                                           rest | (8 + Texel + K), rest | (Texel + K));
    return _mm256_castsi256_pd(
        _mm256_or_si256(_mm256_shuffle_epi8(pairs, from), _mm256_set1_epi64x(TwoTo52Bits)));
}

// Byte K of the four samples from texel pairs: the same double operations
// as SampleBilinearByte, on the same exact values, a lane per pixel.
template <int32_t K>
inline __m128i SamplePairByte(const TexelPairs& t, __m256d fu, __m256d fv) {
    const __m256d offset = _mm256_castsi256_pd(_mm256_set1_epi64x(TwoTo52Bits));
    const __m256d m00 = OffsetByte<K, 0>(t.upper), m10 = OffsetByte<K, 4>(t.upper);
    const __m256d m01 = OffsetByte<K, 0>(t.lower), m11 = OffsetByte<K, 4>(t.lower);
    const __m256d top = _mm256_add_pd(_mm256_sub_pd(m00, offset), _mm256_mul_pd(_mm256_sub_pd(m10, m00), fu));
    const __m256d bottom =
        _mm256_add_pd(_mm256_sub_pd(m01, offset), _mm256_mul_pd(_mm256_sub_pd(m11, m01), fu));
    return _mm256_cvttpd_epi32(_mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), fv)));
}

// Where the four alpha bytes of every pixel are equal, its sampled alpha is
// that byte whatever the fractions: both differences are 0, and adding 0
// times a fraction leaves a value unchanged.
inline bool EvenAlpha(const TexelPairs& t) {
    const __m256i upperLower = _mm256_xor_si256(t.upper, t.lower);
    const __m256i leftRight = _mm256_xor_si256(t.upper, _mm256_srli_epi64(t.upper, 32));
    return _mm256_testz_si256(upperLower, _mm256_set1_epi64x(static_cast<int64_t>(0xFF000000FF000000ull))) &
           _mm256_testz_si256(leftRight, _mm256_set1_epi64x(0xFF000000));
}

// The upper-left texels' alpha bytes, a 32-bit lane per pixel.
inline __m128i FirstAlpha(const TexelPairs& t) {
    const __m256i alpha = _mm256_srli_epi64(_mm256_slli_epi64(t.upper, 32), 56);
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(alpha, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// Quad q of the located pixels, whose neighbours are further apart, with
// one load per texel.
QV_RARE_STEP void BlendSpreadQuad(const NormalPicture& p, const Located& group, int32_t q, uint8_t* d) {
    alignas(16) int32_t offset[4];
    alignas(32) double u[4], v[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(offset), group.offset[q]);
    _mm256_store_pd(u, group.fu[q]);
    _mm256_store_pd(v, group.fv[q]);
    Lanes s[4];
    for (int32_t i = 0; i < 4; ++i)
        s[i] = SampleFrom(p.base + offset[i], p.across, p.down, _mm256_broadcast_sd(u + i),
                          _mm256_broadcast_sd(v + i));
    BlendQuad(s, p.opacity, d);
}

// Samples the four located pixels of quad q and blends them over d.
QV_GROUP_STEP void BlendLocatedQuad(const NormalPicture& p, const Located& group, int32_t q, uint8_t* d) {
    if (p.across != 4) {
        BlendSpreadQuad(p, group, q, d);
        return;
    }
    const __m256d fu = group.fu[q], fv = group.fv[q];
    const TexelPairs t = LoadPairs(p, group.offset[q]);
    const __m128i b = SamplePairByte<0>(t, fu, fv);
    const __m128i g = SamplePairByte<1>(t, fu, fv);
    const __m128i r = SamplePairByte<2>(t, fu, fv);
    const __m128i a = EvenAlpha(t) ? FirstAlpha(t) : SamplePairByte<3>(t, fu, fv);
    BlendQuadWords(QuadWords(b, g, r, a), p.opacity, d);
}

const int32_t HalfGroup = 4;
template <int32_t N>
QV_GROUP_STEP void BlendLocated(const NormalPicture& p, const Located& group, uint8_t* d) {
    for (int32_t q = 0; q < N / 4; ++q) BlendLocatedQuad(p, group, q, d + 16 * q);
}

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
