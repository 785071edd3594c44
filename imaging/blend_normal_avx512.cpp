// The normal brush's rows with 512-bit registers: eight pixels located,
// sampled and blended together. Their positions, fractions and texel
// offsets stay in registers a lane per pixel, each byte of the four texels
// is taken out for all eight pixels at once, and each step of the sampling
// is the same IEEE double operation as in the other forms, a lane per
// pixel. As in imaging/blend_normal_avx.cpp, only the code between the
// target pragmas uses the instruction set, all of it with internal linkage,
// and nothing here may be reached unless the processor and the system
// allow it.
#include "imaging/blend_normal_row.h"

#if defined(QV_AVX_SAMPLING)
// GCC 12's AVX-512 intrinsics start some results from undefined registers,
// which its own uninitialised-use warning then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <cstring>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq")
#endif
namespace {
namespace avx512 {

typedef __m128i Lanes;
const int32_t Group = 8;
// Near the edges pixels go one at a time.
const int32_t HalfGroup = 0;

#include "imaging/blend_normal_avx_sample.h"
#include "imaging/blend_normal_lanes.h"

// The walks of eight rows at once, four rows' positions to a 512-bit
// register; inside bits are kept a pair per row, bit 2r for row r.
const int32_t WalkRows = 8;

inline void WalkToPicture(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                          int32_t count, __m128d* entry, int32_t* entryX) {
    const __m512d step = _mm512_set_pd(p.dv, p.du, p.dv, p.du, p.dv, p.du, p.dv, p.du);
    const __m512d high = _mm512_set_pd(p.vMax, p.uMax, p.vMax, p.uMax, p.vMax, p.uMax, p.vMax, p.uMax);
    const __m512d zero = _mm512_setzero_pd();
    auto start = [&](int32_t r) { return rows[r < n ? r : 0]; };
    auto four = [&](int32_t r) {
        return _mm512_set_pd(start(r + 3).v, start(r + 3).u, start(r + 2).v, start(r + 2).u,
                             start(r + 1).v, start(r + 1).u, start(r).v, start(r).u);
    };
    __m512d low = four(0), highRows = four(4);
    for (int32_t r = 0; r < WalkRows; ++r) entryX[r] = count;
    uint32_t walking = 0;
    for (int32_t r = 0; r < n; ++r) walking |= 1u << (2 * r);
    auto inside = [&](__m512d w) {
        return static_cast<uint32_t>(
            _mm512_mask_cmp_pd_mask(_mm512_cmp_pd_mask(zero, w, _CMP_LE_OQ), w, high, _CMP_LE_OQ));
    };
    for (int32_t x = 0; walking != 0 && x < count; ++x) {
        const uint32_t bits = inside(low) | (inside(highRows) << 8);
        const uint32_t arrived = bits & (bits >> 1) & walking;
        if (arrived != 0) {
            alignas(64) double at[2 * WalkRows];
            _mm512_store_pd(at, low);
            _mm512_store_pd(at + 8, highRows);
            for (int32_t r = 0; r < WalkRows; ++r)
                if ((arrived >> (2 * r)) & 1) {
                    entry[r] = _mm_load_pd(at + 2 * r);
                    entryX[r] = x;
                }
            walking &= ~arrived;
        }
        low = _mm512_add_pd(low, step);
        highRows = _mm512_add_pd(highRows, step);
    }
}

// Eight pixels' upper-left texels, as byte offsets from the picture's base,
// and their fractions, pixel i in lane i.
struct Located {
    __m256i offset;
    __m512d fu, fv;
};

template <int32_t N>
inline void LocateTexels(const NormalPicture& p, const __m128d* at, Located& group) {
    static_assert(N == Group, "pixels are located eight at a time");
    const __m512d a0 = _mm512_insertf64x4(
        _mm512_castpd256_pd512(_mm256_set_m128d(at[1], at[0])), _mm256_set_m128d(at[3], at[2]), 1);
    const __m512d a1 = _mm512_insertf64x4(
        _mm512_castpd256_pd512(_mm256_set_m128d(at[5], at[4])), _mm256_set_m128d(at[7], at[6]), 1);
    const __m512d u = _mm512_permutex2var_pd(a0, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), a1);
    const __m512d v = _mm512_permutex2var_pd(a0, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), a1);
    const __m256i iu = _mm512_cvttpd_epi32(u), iv = _mm512_cvttpd_epi32(v);
    const __m256i rowBelow = _mm512_cvttpd_epi32(_mm512_sub_pd(_mm512_set1_pd(p.ph), v));
    // Rows and columns are at most MaxRasterSide: the offsets fit.
    group.offset = _mm256_add_epi32(_mm256_mullo_epi32(rowBelow, _mm256_set1_epi32(p.stride)),
                                    _mm256_slli_epi32(iu, 2));
    group.fu = _mm512_sub_pd(u, _mm512_cvtepi32_pd(iu));
    group.fv = _mm512_sub_pd(v, _mm512_cvtepi32_pd(iv));
}

inline const uint8_t* FirstTexel(const NormalPicture& p, const Located& group) {
    return p.base + _mm256_cvtsi256_si32(group.offset);
}

// Byte k of eight texels, one per 32-bit lane.
template <int32_t K>
inline __m256i ByteOf(__m256i texels) {
    const __m256i shifted = K == 0 ? texels : _mm256_srli_epi32(texels, 8 * K);
    return K == 3 ? shifted : _mm256_and_si256(shifted, _mm256_set1_epi32(255));
}

// Byte k of the eight samples, as SampleBilinearByte computes it: the
// differences are small integers, exact in either order of subtracting and
// converting.
template <int32_t K>
inline __m256i SampleByte(__m256i t00, __m256i t10, __m256i t01, __m256i t11, __m512d fu,
                          __m512d fv) {
    const __m256i b00 = ByteOf<K>(t00), b01 = ByteOf<K>(t01);
    const __m512d d0 = _mm512_cvtepi32_pd(_mm256_sub_epi32(ByteOf<K>(t10), b00));
    const __m512d d1 = _mm512_cvtepi32_pd(_mm256_sub_epi32(ByteOf<K>(t11), b01));
    const __m512d top = _mm512_add_pd(_mm512_cvtepi32_pd(b00), _mm512_mul_pd(d0, fu));
    const __m512d bottom = _mm512_add_pd(_mm512_cvtepi32_pd(b01), _mm512_mul_pd(d1, fu));
    // Each result lies between its byte corners, so it is already 0..255.
    return _mm512_cvttpd_epi32(_mm512_add_pd(top, _mm512_mul_pd(_mm512_sub_pd(bottom, top), fv)));
}

// Eight samples over eight target pixels in 32 16-bit lanes (pixel i in
// lanes 4i .. 4i + 3), as BlendLanes does with eight lanes.
inline void BlendEight(__m512i s16, int32_t opacity, uint8_t* d) {
    const __m512i d16 = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)));
    const __m512i d255 = _mm512_sub_epi16(_mm512_slli_epi16(d16, 8), d16);
    const __m512i alpha = _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m512i w = _mm512_srli_epi16(
        _mm512_mullo_epi16(alpha, _mm512_set1_epi16(static_cast<int16_t>(opacity))), 8);
    const __m512i mixed = _mm512_srli_epi16(
        _mm512_add_epi16(d255, _mm512_mullo_epi16(_mm512_sub_epi16(s16, d16), w)), 8);
    const __m256i out = _mm256_or_si256(_mm512_cvtepi16_epi8(mixed),
                                        _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
}

// The four bytes of eight samples, each a 32-bit lane per pixel, as 16-bit
// lanes in pixel order.
inline __m512i SampleWords(__m256i b, __m256i g, __m256i r, __m256i a) {
    const __m512i bg = _mm512_inserti64x4(_mm512_castsi256_si512(b), g, 1);
    const __m512i ra = _mm512_inserti64x4(_mm512_castsi256_si512(r), a, 1);
    // Word 4i + c of the result is word 2i of channel c's lanes.
    const __m512i order = _mm512_set_epi16(
        62, 46, 30, 14, 60, 44, 28, 12, 58, 42, 26, 10, 56, 40, 24, 8,
        54, 38, 22, 6, 52, 36, 20, 4, 50, 34, 18, 2, 48, 32, 16, 0);
    return _mm512_permutex2var_epi16(bg, order, ra);
}

// Texels side by side in a row (across is 4): each pixel's two upper
// texels are one 64-bit load, its two lower ones another, pixel i in
// 64-bit lane i.
struct TexelPairs {
    __m512i upper, lower;
};

inline TexelPairs LoadPairs(const NormalPicture& p, const Located& group) {
    // Plain loads, not gathers, as in BlendLocated.
    alignas(32) int32_t offset[Group];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), group.offset);
    const uint8_t* const base = p.base;
    auto pairs = [&](intptr_t step) {
        auto two = [&](int32_t i) {
            const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + offset[i] + step));
            return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low),
                                                 reinterpret_cast<const double*>(base + offset[i + 1] + step)));
        };
        const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(2), 1);
        const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(two(4)), two(6), 1);
        return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
    };
    return {pairs(0), pairs(p.down)};
}

// 2^52 as a double: with a byte b in its lowest mantissa bits it is 2^52 + b
// exactly, and the difference of two such is that of the bytes.
const int64_t TwoTo52Bits = 0x4330000000000000;

// Byte K of the texel at byte Texel (0 or 4) of each 64-bit lane, as 2^52
// plus the byte.
template <int32_t K, int32_t Texel>
inline __m512d OffsetByte(__m512i pairs) {
    const __m512i from = _mm512_set_epi64(8 + Texel + K, Texel + K, 8 + Texel + K, Texel + K,
                                          8 + Texel + K, Texel + K, 8 + Texel + K, Texel + K);
    return _mm512_castsi512_pd(_mm512_mask_shuffle_epi8(
        _mm512_set1_epi64(TwoTo52Bits), 0x0101010101010101ull, pairs, from));
}

// Byte K of the eight samples from texel pairs: the same double operations
// as SampleByte, on the same exact values.
template <int32_t K>
inline __m256i SamplePairByte(const TexelPairs& t, __m512d fu, __m512d fv) {
    const __m512d offset = _mm512_castsi512_pd(_mm512_set1_epi64(TwoTo52Bits));
    const __m512d m00 = OffsetByte<K, 0>(t.upper), m10 = OffsetByte<K, 4>(t.upper);
    const __m512d m01 = OffsetByte<K, 0>(t.lower), m11 = OffsetByte<K, 4>(t.lower);
    const __m512d top = _mm512_add_pd(_mm512_sub_pd(m00, offset), _mm512_mul_pd(_mm512_sub_pd(m10, m00), fu));
    const __m512d bottom =
        _mm512_add_pd(_mm512_sub_pd(m01, offset), _mm512_mul_pd(_mm512_sub_pd(m11, m01), fu));
    return _mm512_cvttpd_epi32(_mm512_add_pd(top, _mm512_mul_pd(_mm512_sub_pd(bottom, top), fv)));
}

// Where the four alpha bytes of every pixel are equal, its sampled alpha is
// that byte whatever the fractions: both differences are 0, and adding 0
// times a fraction leaves a value unchanged.
inline bool EvenAlpha(const TexelPairs& t) {
    const __m512i upperLower = _mm512_xor_si512(t.upper, t.lower);
    const __m512i leftRight = _mm512_xor_si512(t.upper, _mm512_srli_epi64(t.upper, 32));
    return (_mm512_test_epi64_mask(upperLower, _mm512_set1_epi64(static_cast<int64_t>(0xFF000000FF000000ull))) |
            _mm512_test_epi64_mask(leftRight, _mm512_set1_epi64(0xFF000000))) == 0;
}

// Pixels whose neighbours are further apart, with one load per texel.
QV_RARE_STEP void BlendSpread(const NormalPicture& p, const Located& group, uint8_t* d) {
    // Plain loads, not gathers: on the processors measured the eight loads
    // and inserts per corner cost less than one gather.
    alignas(32) int32_t offset[Group];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), group.offset);
    const uint8_t* const base = p.base;
    auto texels = [&](int32_t step) {
        auto at = [&](int32_t i) { return LoadWord(base + offset[i] + step); };
        return _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
    };
    const __m256i t00 = texels(0), t10 = texels(p.across);
    const __m256i t01 = texels(p.down), t11 = texels(p.down + p.across);
    const __m256i b = SampleByte<0>(t00, t10, t01, t11, group.fu, group.fv);
    const __m256i g = SampleByte<1>(t00, t10, t01, t11, group.fu, group.fv);
    const __m256i r = SampleByte<2>(t00, t10, t01, t11, group.fu, group.fv);
    const __m256i a = SampleByte<3>(t00, t10, t01, t11, group.fu, group.fv);
    BlendEight(SampleWords(b, g, r, a), p.opacity, d);
}

template <int32_t N>
QV_GROUP_STEP void BlendLocated(const NormalPicture& p, const Located& group, uint8_t* d) {
    static_assert(N == Group, "pixels are sampled eight at a time");
    // A 32-bit build has eight vector registers, too few for the pairs'
    // constants and values: it spills them, and the texel at a time is faster.
    if (p.across != 4 || sizeof(void*) == 4) {
        BlendSpread(p, group, d);
        return;
    }
    const TexelPairs t = LoadPairs(p, group);
    const __m256i b = SamplePairByte<0>(t, group.fu, group.fv);
    const __m256i g = SamplePairByte<1>(t, group.fu, group.fv);
    const __m256i r = SamplePairByte<2>(t, group.fu, group.fv);
    const __m256i a = EvenAlpha(t) ? _mm512_cvtepi64_epi32(_mm512_srli_epi64(_mm512_slli_epi64(t.upper, 32), 56))
                                   : SamplePairByte<3>(t, group.fu, group.fv);
    BlendEight(SampleWords(b, g, r, a), p.opacity, d);
}

#include "imaging/blend_normal_loop.h"

}  // namespace avx512
}  // namespace

void BlendNormalRowsAvx512(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                           int32_t count) {
    avx512::BlendRows(p, rows, n, count);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
