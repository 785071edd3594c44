// The row loop of the normal brush, included inside the namespace of each
// vector form (and so compiled with that form's instruction set). The
// namespace provides:
//   Lanes                          one sample's four bytes as a vector
//   Group                          pixels blended together
//   HalfGroup                      a smaller group tried near the edges
//                                  before going one pixel at a time (0: none)
//   Locate(uv, height, iu, rowBelow, fraction)   trunc(u), trunc(ph - v)
//                                  and (u - trunc(u), v - trunc(v))
//   SampleAt(p00, across, down, fraction)   the sample, (fu, fv) in fraction
//   Located                        a group of pixels located ahead of its
//                                  sampling, so that the texel loads do not
//                                  wait for the conversions that find them
//   LocateTexels<N>(p, at, group)  locates the N positions at[] (N is Group
//                                  or HalfGroup)
//   FirstTexel(p, group)           the first pixel's upper-left texel
//   BlendLocated<N>(p, group, d)   samples the N located pixels and blends
//                                  them over d (imaging/blend_normal_sampled.h
//                                  does it a sample at a time)
//   WalkToPicture(p, rows, n, count, entry, entryX)   takes the walks of
//                                  rows[0..n-1] to their first pixels inside
//                                  the picture: entryX[r] steps (count when
//                                  none), at entry[r]; the walks of a batch
//                                  are independent chains of additions, run
//                                  side by side
// and includes imaging/blend_normal_lanes.h before it.
// No header may be included here: the including file does that.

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

// Locates the Group pixels from uv when all of them are clear of the
// edges; u and v move monotonically, so the ends of a group bound it, and
// a group that follows a clear one needs only its last pixel checked.
template <int32_t N>
inline bool LocateGroup(const NormalPicture& p, __m128d uv, __m128d step, __m128d clearLow,
                        __m128d clearHigh, bool followsClear, Located& group, __m128d& after) {
    __m128d at[N];
    at[0] = uv;
    for (int32_t i = 1; i < N; ++i) at[i] = _mm_add_pd(at[i - 1], step);
    if ((!followsClear && !Clear(at[0], clearLow, clearHigh)) || !Clear(at[N - 1], clearLow, clearHigh))
        return false;
    LocateTexels<N>(p, at, group);
    // A turned picture is read along slanted lines, which the processor's
    // own prefetching does not follow. Only an address is formed here, never
    // a pointer outside the picture.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(FirstTexel(p, group)) + p.ahead;
    _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(ahead + p.down), _MM_HINT_T0);
    after = _mm_add_pd(at[N - 1], step);
    return true;
}

// Draws the N pixels from uv when all of them are clear of the edges; no
// group at all when N is 0.
template <int32_t N>
inline bool DrawHalfGroup(const NormalPicture& p, __m128d& uv, __m128d step, __m128d clearLow,
                          __m128d clearHigh, Located& group, uint8_t* d) {
    if constexpr (N == 0) {
        return false;
    } else {
        if (!LocateGroup<N>(p, uv, step, clearLow, clearHigh, false, group, uv)) return false;
        BlendLocated<N>(p, group, d);
        return true;
    }
}

// The run of pixels inside the picture from pixel x on, which lies inside
// (uv) or ends the walk, up to pixel `end`: groups of pixels all clear of
// the edges go the short way, a group located while the one before is
// sampled; near the edges a half group is tried, and the others go one at
// a time. False when the run ended before `end`; otherwise `at`, `from` and
// `target` are left at pixel `end`.
inline bool DrawRun(const NormalPicture& p, __m128d& at, int32_t& from, uint8_t*& target,
                    int32_t end) {
    const __m128d step = _mm_set_pd(p.dv, p.du), high = _mm_set_pd(p.vMax, p.uMax);
    const __m128d clearLow = _mm_set_pd(p.vClear, 0), clearHigh = _mm_set_pd(p.vMax, p.uClear);
    const __m128d height = _mm_set1_pd(p.ph);
    __m128d uv = at;
    int32_t x = from;
    uint8_t* d = target;
    // Two groups in turn: one is sampled while the next is located.
    Located groups[2];
    while (x < end) {
        Located* current = &groups[0];
        Located* next = &groups[1];
        if (x + Group <= end &&
            LocateGroup<Group>(p, uv, step, clearLow, clearHigh, false, *current, uv)) {
            for (;;) {
                x += Group;
                const bool more = x + Group <= end &&
                                  LocateGroup<Group>(p, uv, step, clearLow, clearHigh, true, *next, uv);
                BlendLocated<Group>(p, *current, d);
                d += 4 * Group;
                if (!more) break;
                Located* const sampled = current;
                current = next;
                next = sampled;
            }
            continue;
        }
        if (x + HalfGroup <= end &&
            DrawHalfGroup<HalfGroup>(p, uv, step, clearLow, clearHigh, *current, d)) {
            x += HalfGroup;
            d += 4 * HalfGroup;
            continue;
        }
        if (Inside(uv, high) != 3) return false;
        BlendOne(SampleNearEdge(p, uv, height), p.opacity, d);
        uv = _mm_add_pd(uv, step);
        ++x;
        d += 4;
    }
    at = uv;
    from = x;
    target = d;
    return true;
}

// The rows: every walk is first taken to its first pixel inside the
// picture (WalkToPicture, a batch of rows at a time), then the runs are
// drawn a chunk of columns at a time across all the rows: a turned picture
// is read along slanted lines, and within a chunk the picture rows read
// stay few, in the cache and in the address translations. The picture is
// copied so that stores to the target cannot alias its fields.
inline void BlendRows(const NormalPicture& picture, const NormalRowStart* rows, int32_t n,
                      int32_t count) {
    const NormalPicture p = picture;
    __m128d at[NormalRowsTogether];
    int32_t x[NormalRowsTogether];
    uint8_t* d[NormalRowsTogether];
    for (int32_t r = 0; r < n; r += NormalRowBatch)
        WalkToPicture(p, rows + r, std::min(NormalRowBatch, n - r), count, at + r, x + r);
    for (int32_t r = 0; r < n; ++r) d[r] = rows[r].d + 4 * x[r];
    for (int32_t end = std::min(count, NormalChunkColumns);; end = std::min(count, end + NormalChunkColumns)) {
        for (int32_t r = 0; r < n; ++r)
            if (x[r] < end && !DrawRun(p, at[r], x[r], d[r], end)) x[r] = count;
        if (end == count) break;
    }
}
