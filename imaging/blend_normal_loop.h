// The row loop of the normal brush, included inside the namespace of each
// vector form (and so compiled with that form's instruction set). The
// namespace provides:
//   Lanes                          one sample's four bytes as a vector
//   Group                          pixels blended together
//   Locate(uv, height, iu, rowBelow, fraction)   trunc(u), trunc(ph - v)
//                                  and (u - trunc(u), v - trunc(v))
//   SampleAt(p00, across, down, fraction)   the sample, (fu, fv) in fraction
//   BlendGroup(s, opacity, d)      blends samples s[0..Group-1] over d
// and includes imaging/blend_normal_lanes.h before it.
// No header may be included here: the including file does that.

// 0 <= u <= uMax and 0 <= v <= vMax, as a bit pair.
inline int32_t Inside(__m128d uv, __m128d high) {
    return _mm_movemask_pd(
        _mm_and_pd(_mm_cmple_pd(_mm_setzero_pd(), uv), _mm_cmple_pd(uv, high)));
}

inline Lanes SampleNearEdge(const NormalPicture& p, __m128d uv, __m128d height) {
    int32_t iu, rowBelow, across, down;
    __m128d fraction;
    Locate(uv, height, iu, rowBelow, fraction);
    const uint8_t* p00 = LocateNearEdge(p, iu, rowBelow, across, down);
    return SampleAt(p00, across, down, fraction);
}

inline bool Clear(__m128d uv, __m128d low, __m128d high) {
    return _mm_movemask_pd(_mm_and_pd(_mm_cmple_pd(low, uv), _mm_cmple_pd(uv, high))) == 3;
}

// A group of pixels located ahead of its sampling, so that the texel loads
// do not wait for the conversions that find them.
struct Located {
    const uint8_t* p00[Group];
    __m128d fraction[Group];
};

// Locates the Group pixels from uv when all of them are clear of the
// edges; u and v move monotonically, so the ends of a group bound it.
inline bool LocateGroup(const NormalPicture& p, __m128d uv, __m128d step, __m128d clearLow,
                        __m128d clearHigh, __m128d height, Located& group, __m128d& after) {
    __m128d at[Group];
    at[0] = uv;
    for (int32_t i = 1; i < Group; ++i) at[i] = _mm_add_pd(at[i - 1], step);
    if (!Clear(at[0], clearLow, clearHigh) || !Clear(at[Group - 1], clearLow, clearHigh))
        return false;
    for (int32_t i = 0; i < Group; ++i) {
        int32_t iu, rowBelow;
        Locate(at[i], height, iu, rowBelow, group.fraction[i]);
        group.p00[i] = p.base + rowBelow * p.stride + 4 * iu;
    }
    // A turned picture is read along slanted lines, which the processor's
    // own prefetching does not follow. Only an address is formed here, never
    // a pointer outside the picture.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(group.p00[0]) + p.ahead;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + p.down), _MM_HINT_T0);
    after = _mm_add_pd(at[Group - 1], step);
    return true;
}

// The first run of pixels inside the picture: groups of pixels all clear of
// the edges go the short way, a group located while the one before is
// sampled; the others go one at a time. The picture is copied so that
// stores to the target cannot alias its fields.
inline void BlendRow(const NormalPicture& picture, double u, double v, uint8_t* d,
                     int32_t count) {
    const NormalPicture p = picture;
    const __m128d step = _mm_set_pd(p.dv, p.du), high = _mm_set_pd(p.vMax, p.uMax);
    const __m128d clearLow = _mm_set_pd(p.vClear, 0), clearHigh = _mm_set_pd(p.vMax, p.uClear);
    const __m128d height = _mm_set1_pd(p.ph);
    __m128d uv = _mm_set_pd(v, u);
    int32_t x = 0;
    while (x < count && Inside(uv, high) != 3) {
        uv = _mm_add_pd(uv, step);
        ++x;
    }
    d += 4 * x;
    while (x < count) {
        Located current;
        if (x + Group <= count &&
            LocateGroup(p, uv, step, clearLow, clearHigh, height, current, uv)) {
            for (;;) {
                x += Group;
                Located next;
                const bool more = x + Group <= count &&
                                  LocateGroup(p, uv, step, clearLow, clearHigh, height, next, uv);
                Lanes s[Group];
                for (int32_t i = 0; i < Group; ++i)
                    s[i] = SampleAt(current.p00[i], p.across, p.down, current.fraction[i]);
                BlendGroup(s, p.opacity, d);
                d += 4 * Group;
                if (!more) break;
                current = next;
            }
            continue;
        }
        if (Inside(uv, high) != 3) break;
        BlendOne(SampleNearEdge(p, uv, height), p.opacity, d);
        uv = _mm_add_pd(uv, step);
        ++x;
        d += 4;
    }
}
