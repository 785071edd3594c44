// The compositor's sample point walking along a row, and its bilinear
// sample of four neighbouring 32-bit texels, all four bytes at once. Two
// forms with the same bits: SSE2 pairs of doubles where the target has them
// (both builds do), plain doubles otherwise.
// Every step is one IEEE double operation in the same order, so the forms
// agree exactly.
#pragma once

#include <cstdint>
#include <cstring>

#include "imaging/sampling_isa.h"

#if defined(QV_SSE2_SAMPLING)
#include <emmintrin.h>
#endif

// Byte k of the sample: trunc(top + (bottom - top) * fv) & 255 with
// top = p00[k] + (p10[k] - p00[k]) * fu and bottom likewise from p01, p11.
inline int32_t SampleBilinearByte(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                                  const uint8_t* p11, int k, double fu, double fv) {
    const double top = p00[k] + (p10[k] - p00[k]) * fu;
    const double bottom = p01[k] + (p11[k] - p01[k]) * fu;
    return static_cast<int32_t>(top + (bottom - top) * fv) & 255;
}

#if defined(QV_SSE2_SAMPLING)
// The four sampled bytes as four 32-bit lanes.
inline __m128i SampleBilinearLanes(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                                   const uint8_t* p11, double fu, double fv) {
    const __m128i zero = _mm_setzero_si128();
    auto widen = [&](const uint8_t* p) {
        int32_t word;
        std::memcpy(&word, p, 4);
        const __m128i bytes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero);
        return _mm_unpacklo_epi16(bytes, zero);
    };
    auto low = [](__m128i v) { return _mm_cvtepi32_pd(v); };
    auto high = [](__m128i v) { return _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE)); };
    const __m128i i00 = widen(p00), i01 = widen(p01);
    // The differences are small integers, exact in either order of
    // subtracting and converting.
    const __m128i d0 = _mm_sub_epi32(widen(p10), i00), d1 = _mm_sub_epi32(widen(p11), i01);
    const __m128d vfu = _mm_set1_pd(fu), vfv = _mm_set1_pd(fv);
    auto lerp = [](__m128d a, __m128d b, __m128d f) {
        return _mm_add_pd(a, _mm_mul_pd(_mm_sub_pd(b, a), f));
    };
    auto step = [](__m128d a, __m128d difference, __m128d f) {
        return _mm_add_pd(a, _mm_mul_pd(difference, f));
    };
    const __m128d topLow = step(low(i00), low(d0), vfu);
    const __m128d topHigh = step(high(i00), high(d0), vfu);
    const __m128d bottomLow = step(low(i01), low(d1), vfu);
    const __m128d bottomHigh = step(high(i01), high(d1), vfu);
    const __m128i resultLow = _mm_cvttpd_epi32(lerp(topLow, bottomLow, vfv));
    const __m128i resultHigh = _mm_cvttpd_epi32(lerp(topHigh, bottomHigh, vfv));
    // Each result lies between its byte corners, so it is already 0..255.
    return _mm_unpacklo_epi64(resultLow, resultHigh);
}
#endif

// The picture position (u, v) of successive target pixels along a row: each
// step adds (du, dv), exactly as two separate additions would.
class SampleWalk {
public:
    SampleWalk(double u, double v, double du, double dv, double uMax, double vMax, int32_t ph)
#if defined(QV_SSE2_SAMPLING)
        : uv_(_mm_set_pd(v, u)), step_(_mm_set_pd(dv, du)), high_(_mm_set_pd(vMax, uMax)),
          height_(_mm_set1_pd(ph)) {
    }
#else
        : u_(u), v_(v), du_(du), dv_(dv), uMax_(uMax), vMax_(vMax), ph_(ph) {
    }
#endif

    // 0 <= u <= uMax and 0 <= v <= vMax.
    bool inside() const {
#if defined(QV_SSE2_SAMPLING)
        const __m128d in = _mm_and_pd(_mm_cmple_pd(_mm_setzero_pd(), uv_), _mm_cmple_pd(uv_, high_));
        return _mm_movemask_pd(in) == 3;
#else
        return 0 <= u_ && u_ <= uMax_ && 0 <= v_ && v_ <= vMax_;
#endif
    }

    void advance() {
#if defined(QV_SSE2_SAMPLING)
        uv_ = _mm_add_pd(uv_, step_);
#else
        u_ += du_;
        v_ += dv_;
#endif
    }

    // Inside the picture: iu = trunc(u), fu = u - iu, fv = v - trunc(v) and
    // the raster row below the sample, trunc(ph - v).
    void locate(int32_t& iu, int32_t& rowBelow, double& fu, double& fv) const {
#if defined(QV_SSE2_SAMPLING)
        const __m128i whole = _mm_cvttpd_epi32(uv_);
        const __m128d fraction = _mm_sub_pd(uv_, _mm_cvtepi32_pd(whole));
        iu = _mm_cvtsi128_si32(whole);
        const __m128i rows = _mm_cvttpd_epi32(_mm_sub_pd(height_, uv_));
        rowBelow = _mm_cvtsi128_si32(_mm_shuffle_epi32(rows, 1));
        _mm_store_sd(&fu, fraction);
        _mm_storeh_pd(&fv, fraction);
#else
        iu = static_cast<int32_t>(u_);
        fu = u_ - iu;
        fv = v_ - static_cast<int32_t>(v_);
        rowBelow = static_cast<int32_t>(ph_ - v_);
#endif
    }

private:
#if defined(QV_SSE2_SAMPLING)
    __m128d uv_, step_, high_, height_;
#else
    double u_, v_, du_, dv_, uMax_, vMax_;
    int32_t ph_;
#endif
};
