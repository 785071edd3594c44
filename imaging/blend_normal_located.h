// Pixels located one at a time and walks taken a pair of doubles at a time,
// for the normal brush's row loop: included inside the namespace of a
// vector form like imaging/blend_normal_loop.h, after `Group`, `Lanes`,
// `Locate` and `SampleAt`.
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

const int32_t WalkRows = NormalRowBatch;

// Each row's position in a pair of doubles (a batch short of rows repeats
// its first row's start, and nothing is recorded for it).
inline void WalkToPicture(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                          int32_t count, __m128d* entry, int32_t* entryX) {
    const __m128d step = _mm_set_pd(p.dv, p.du), high = _mm_set_pd(p.vMax, p.uMax);
    __m128d uv[NormalRowBatch];
    for (int32_t r = 0; r < NormalRowBatch; ++r) {
        const NormalRowStart& start = rows[r < n ? r : 0];
        uv[r] = entry[r] = _mm_set_pd(start.v, start.u);
        entryX[r] = count;
    }
    uint32_t walking = (1u << n) - 1;
    for (int32_t x = 0; walking != 0 && x < count; ++x) {
        uint32_t inside = 0;
        for (int32_t r = 0; r < NormalRowBatch; ++r)
            inside |= static_cast<uint32_t>(Inside(uv[r], high) == 3) << r;
        const uint32_t arrived = inside & walking;
        if (arrived != 0) {
            for (int32_t r = 0; r < NormalRowBatch; ++r)
                if ((arrived >> r) & 1) {
                    entry[r] = uv[r];
                    entryX[r] = x;
                }
            walking &= ~arrived;
        }
        for (int32_t r = 0; r < NormalRowBatch; ++r) uv[r] = _mm_add_pd(uv[r], step);
    }
}
