// Pixels located four at a time, for the normal brush's row loop with
// 256-bit doubles: included inside the namespace of a vector form like imaging/blend_normal_loop.h, after
// `Group` (a multiple of 4), `Lanes` and SampleFrom(p00, across, down, fu,
// fv).
// No header may be included here: the including file does that.

// Four pixels located at once, their coordinates gathered into 256-bit
// registers: the same conversions and subtractions as Locate, a lane each.
// Lanes come out in the order 0, 2, 1, 3 (the pairing of 128-bit halves),
// which SampleLocated undoes.
struct Located {
    int32_t offset[Group];  // of the upper-left texel from the picture's base
    double fu[Group], fv[Group];
};

template <int32_t N>
inline void LocateTexels(const NormalPicture& p, const __m128d* at, Located& group) {
    static_assert(N % 4 == 0, "pixels are located four at a time");
    const __m256d height = _mm256_set1_pd(p.ph);
    const __m128i stride = _mm_set1_epi32(p.stride);
    for (int32_t i = 0; i < N; i += 4) {
        const __m256d a01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(at[i]), at[i + 1], 1);
        const __m256d a23 = _mm256_insertf128_pd(_mm256_castpd128_pd256(at[i + 2]), at[i + 3], 1);
        const __m256d u = _mm256_unpacklo_pd(a01, a23), v = _mm256_unpackhi_pd(a01, a23);
        const __m128i iu = _mm256_cvttpd_epi32(u), iv = _mm256_cvttpd_epi32(v);
        const __m128i rowBelow = _mm256_cvttpd_epi32(_mm256_sub_pd(height, v));
        // Rows and columns are at most MaxRasterSide: the offsets fit.
        const __m128i offset =
            _mm_add_epi32(_mm_mullo_epi32(rowBelow, stride), _mm_slli_epi32(iu, 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(group.offset + i), offset);
        _mm256_storeu_pd(group.fu + i, _mm256_sub_pd(u, _mm256_cvtepi32_pd(iu)));
        _mm256_storeu_pd(group.fv + i, _mm256_sub_pd(v, _mm256_cvtepi32_pd(iv)));
    }
}

// Where pixel i's values were stored.
inline int32_t LaneOf(int32_t i) { return (i & ~3) | ((i & 1) << 1) | ((i >> 1) & 1); }

inline const uint8_t* FirstTexel(const NormalPicture& p, const Located& group) {
    return p.base + group.offset[0];
}

inline Lanes SampleLocated(const NormalPicture& p, const Located& group, int32_t i) {
    const int32_t lane = LaneOf(i);
    return SampleFrom(p.base + group.offset[lane], p.across, p.down,
                      _mm256_broadcast_sd(group.fu + lane), _mm256_broadcast_sd(group.fv + lane));
}
