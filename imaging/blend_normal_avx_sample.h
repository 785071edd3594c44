// One sample's four bytes in a 256-bit register of doubles, for the normal
// brush's AVX forms: included inside the namespace of a vector form like
// imaging/blend_normal_loop.h, after `Lanes` (__m128i).
// No header may be included here: the including file does that.

inline __m256d Widen(const uint8_t* p) {
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(LoadWord(p))));
}

// trunc(u), trunc(v), trunc(ph - u), trunc(ph - v) in one conversion.
inline void Locate(__m128d uv, __m128d height, int32_t& iu, int32_t& rowBelow,
                   __m128d& fraction) {
    const __m128i whole = _mm256_cvttpd_epi32(
        _mm256_insertf128_pd(_mm256_castpd128_pd256(uv), _mm_sub_pd(height, uv), 1));
    fraction = _mm_sub_pd(uv, _mm_cvtepi32_pd(whole));
    iu = _mm_cvtsi128_si32(whole);
    rowBelow = _mm_extract_epi32(whole, 3);
}

// The sample with the fractions fu and fv in every lane. The differences
// are small integers, exact in either order of subtracting and converting.
inline Lanes SampleFrom(const uint8_t* p00, int32_t across, int32_t down, __m256d fu, __m256d fv) {
    const uint8_t* p01 = p00 + down;
    const __m256d i00 = Widen(p00), i01 = Widen(p01);
    const __m256d top = _mm256_add_pd(i00, _mm256_mul_pd(_mm256_sub_pd(Widen(p00 + across), i00), fu));
    const __m256d bottom =
        _mm256_add_pd(i01, _mm256_mul_pd(_mm256_sub_pd(Widen(p01 + across), i01), fu));
    return _mm256_cvttpd_epi32(_mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), fv)));
}

inline Lanes SampleAt(const uint8_t* p00, int32_t across, int32_t down, __m128d fraction) {
    return SampleFrom(p00, across, down, _mm256_set1_pd(_mm_cvtsd_f64(fraction)),
                      _mm256_set1_pd(_mm_cvtsd_f64(_mm_unpackhi_pd(fraction, fraction))));
}
