// Pixels located one at a time, for the normal brush's row loop: included
// inside the namespace of a vector form like imaging/blend_normal_loop.h,
// after `Group`, `Lanes`, `Locate` and `SampleAt`.
// No header may be included here: the including file does that.

struct Located {
    const uint8_t* p00[Group];
    __m128d fraction[Group];
};

template <int32_t N>
inline void LocateTexels(const NormalPicture& p, const __m128d* at, Located& group) {
    const __m128d height = _mm_set1_pd(p.ph);
    for (int32_t i = 0; i < N; ++i) {
        int32_t iu, rowBelow;
        Locate(at[i], height, iu, rowBelow, group.fraction[i]);
        group.p00[i] = p.base + rowBelow * p.stride + 4 * iu;
    }
}

inline const uint8_t* FirstTexel(const NormalPicture&, const Located& group) {
    return group.p00[0];
}

inline Lanes SampleLocated(const NormalPicture& p, const Located& group, int32_t i) {
    return SampleAt(group.p00[i], p.across, p.down, group.fraction[i]);
}
