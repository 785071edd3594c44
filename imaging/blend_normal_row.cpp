#include "imaging/blend_normal_row.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(QV_SSE2_SAMPLING)
#include <emmintrin.h>
#endif

void PrepareNormalPicture(NormalPicture& p, const uint8_t* base, int32_t stride, int32_t pw,
                          int32_t ph, int32_t dui, int32_t dvi, double du, double dv,
                          int32_t opacity) {
    p.base = base;
    p.stride = stride;
    p.ph = ph;
    p.lastColumn = pw - 1;
    p.dui = dui;
    p.dvi = dvi;
    // Only samples clear of the edges use the full distances, and only a
    // picture wider than dui and taller than dvi has any: limited to the
    // picture, the byte distances fit even where it is shrunk to a dot.
    p.across = 4 * std::min(dui, pw);
    p.down = -std::min(dvi, ph) * stride;
    p.du = du;
    p.dv = dv;
    p.uMax = pw - dui;
    p.vMax = ph - dvi;
    // u < pw - dui keeps trunc(u) + dui within the last column; v >= 1 keeps
    // trunc(ph - v) within the top row, and v <= ph - dvi keeps dvi rows
    // below it, unless the picture is no taller than dvi.
    p.uClear = std::nextafter(p.uMax, -std::numeric_limits<double>::infinity());
    p.vClear = dvi < ph ? 1.0 : std::numeric_limits<double>::infinity();
    p.opacity = opacity;
    // Formed in doubles: a large picture shrunk to a dot steps whole
    // rasters per pixel, beyond any address offset, and fetching that far
    // ahead is pointless.
    const double pixelsAhead = 32;
    const double ahead =
        4 * std::trunc(pixelsAhead * du) - std::trunc(pixelsAhead * dv) * static_cast<double>(stride);
    const double rasterBytes = static_cast<double>(ph) * std::fabs(static_cast<double>(stride));
    p.ahead = std::fabs(ahead) <= rasterBytes ? static_cast<intptr_t>(ahead) : 0;
}

namespace {

void BlendRowPlain(const NormalPicture& p, double u, double v, uint8_t* d, int32_t count) {
    int32_t x = 0;
    auto inside = [&] { return 0 <= u && u <= p.uMax && 0 <= v && v <= p.vMax; };
    while (x < count && !inside()) {
        u += p.du;
        v += p.dv;
        ++x;
    }
    for (d += 4 * x; x < count && inside(); ++x, d += 4) {
        const int32_t iu = static_cast<int32_t>(u);
        const double fu = u - iu, fv = v - static_cast<int32_t>(v);
        int32_t across, down;
        const uint8_t* p00 = LocateNearEdge(p, iu, static_cast<int32_t>(p.ph - v), across, down);
        const uint8_t* p01 = p00 + down;
        int32_t s[4];
        for (int k = 0; k < 4; ++k)
            s[k] = SampleBilinearByte(p00, p00 + across, p01, p01 + across, k, fu, fv);
        const int32_t w = (s[3] * p.opacity) >> 8;
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<uint8_t>((d[k] * (255 - w) + s[k] * w) >> 8);
        d[3] = 255;
        u += p.du;
        v += p.dv;
    }
}

}  // namespace

void BlendNormalRowsPlain(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                          int32_t count) {
    for (int32_t r = 0; r < n; ++r) BlendRowPlain(p, rows[r].u, rows[r].v, rows[r].d, count);
}

#if defined(QV_SSE2_SAMPLING)
namespace {
namespace sse2 {

typedef __m128i Lanes;

const int32_t Group = 4;

inline void Locate(__m128d uv, __m128d height, int32_t& iu, int32_t& rowBelow,
                   __m128d& fraction) {
    const __m128i whole = _mm_cvttpd_epi32(uv);
    fraction = _mm_sub_pd(uv, _mm_cvtepi32_pd(whole));
    iu = _mm_cvtsi128_si32(whole);
    rowBelow = _mm_cvtsi128_si32(_mm_shuffle_epi32(_mm_cvttpd_epi32(_mm_sub_pd(height, uv)), 1));
}

// The sample's four bytes as four 32-bit lanes.
inline Lanes SampleAt(const uint8_t* p00, int32_t across, int32_t down, __m128d fraction) {
    const uint8_t* p01 = p00 + down;
    return SampleBilinearLanes(p00, p00 + across, p01, p01 + across, _mm_cvtsd_f64(fraction),
                               _mm_cvtsd_f64(_mm_unpackhi_pd(fraction, fraction)));
}

#include "imaging/blend_normal_located.h"
#include "imaging/blend_normal_lanes.h"
const int32_t HalfGroup = 2;
template <int32_t N>
inline void BlendGroup(const Lanes* s, int32_t opacity, uint8_t* d) {
    for (int32_t i = 0; i < N; i += 2) BlendPair(s + i, opacity, d + 4 * i);
}
#include "imaging/blend_normal_sampled.h"
#include "imaging/blend_normal_loop.h"

}  // namespace sse2
}  // namespace

void BlendNormalRowsSse2(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                         int32_t count) {
    sse2::BlendRows(p, rows, n, count);
}
#endif
