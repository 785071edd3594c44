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
//                                  rows[0..n-1] (n up to WalkRows) to their
//                                  first pixels inside the picture:
//                                  entryX[r] steps (count when none), at
//                                  entry[r], both set for WalkRows rows; the
//                                  walks of a batch are independent chains of
//                                  additions, run side by side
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
QV_GROUP_STEP bool LocateGroup(const NormalPicture& p, __m128d uv, __m128d step, __m128d clearLow,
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

// The constants of the walk along a row.
struct RunConstants {
    __m128d step, high, clearLow, clearHigh, height;
};

inline RunConstants ConstantsOf(const NormalPicture& p) {
    return {_mm_set_pd(p.dv, p.du), _mm_set_pd(p.vMax, p.uMax), _mm_set_pd(p.vClear, 0),
            _mm_set_pd(p.vMax, p.uClear), _mm_set1_pd(p.ph)};
}

// A row's run being drawn: its walk's position at pixel x, drawn at d.
struct RowRun {
    __m128d uv;
    int32_t x;
    uint8_t* d;
};

enum RunStep { RunLocated, RunAtEnd, RunLeft };

// Draws the row's pixels from x on near the edges, up to pixel `end`, until
// a group all clear of them is located in `group` (RunLocated: the walk is
// past the group, x and d at its first pixel), the row reaches `end`
// (RunAtEnd) or the run leaves the picture (RunLeft). A half group is tried
// before single pixels. Groups may reach past `end`, a chunk's edge, but not
// past the row's `count` pixels.
inline RunStep DrawToClearGroup(const NormalPicture& p, const RunConstants& c, RowRun& row,
                                int32_t end, int32_t count, Located& group) {
    while (row.x < end) {
        if (row.x + Group <= count &&
            LocateGroup<Group>(p, row.uv, c.step, c.clearLow, c.clearHigh, false, group, row.uv))
            return RunLocated;
        if (row.x + HalfGroup <= count &&
            DrawHalfGroup<HalfGroup>(p, row.uv, c.step, c.clearLow, c.clearHigh, group, row.d)) {
            row.x += HalfGroup;
            row.d += 4 * HalfGroup;
            continue;
        }
        if (Inside(row.uv, c.high) != 3) return RunLeft;
        BlendOne(SampleNearEdge(p, row.uv, c.height), p.opacity, row.d);
        row.uv = _mm_add_pd(row.uv, c.step);
        ++row.x;
        row.d += 4;
    }
    return RunAtEnd;
}

// Two located groups of a row in turn: the current one is drawn while the
// next is located, so that the texel loads do not wait for the conversions
// that find them.
struct GroupPair {
    Located groups[2];
    int32_t current = 0;
};

// Draws the current group, having located the next when it too is clear,
// starts before `end` and ends by `count`; false when there is no next.
QV_GROUP_STEP bool NextClearGroup(const NormalPicture& p, const RunConstants& c, RowRun& row,
                           int32_t end, int32_t count, GroupPair& g) {
    row.x += Group;
    Located& next = g.groups[1 - g.current];
    const bool more = row.x < end && row.x + Group <= count &&
                      LocateGroup<Group>(p, row.uv, c.step, c.clearLow, c.clearHigh, true, next, row.uv);
    BlendLocated<Group>(p, g.groups[g.current], row.d);
    row.d += 4 * Group;
    g.current = 1 - g.current;
    return more;
}

// The run of pixels inside the picture from pixel x on, which lies inside
// (uv) or ends the walk, up to pixel `end`: groups of pixels all clear of
// the edges go the short way, the others near the edges; `count` is the
// row's length. False when the run ended before `end`; otherwise the row is
// left at pixel `end` or, by less than a group, past it.
inline bool DrawRun(const NormalPicture& p, const RunConstants& c, RowRun& row, int32_t end,
                    int32_t count) {
    GroupPair g;
    for (;;) {
        const RunStep step = DrawToClearGroup(p, c, row, end, count, g.groups[0]);
        if (step != RunLocated) return step == RunAtEnd;
        g.current = 0;
        while (NextClearGroup(p, c, row, end, count, g)) {
        }
    }
}

// Two rows' runs, as DrawRun draws each: their clear groups are drawn in
// turn, one of each row, since each walk is a chain of dependent additions
// and two chains side by side fill each other's waits.
inline void DrawRunPair(const NormalPicture& p, const RunConstants& c, RowRun& a, bool& aOn,
                        RowRun& b, bool& bOn, int32_t end, int32_t count) {
    GroupPair ga, gb;
    const RunStep stepA = DrawToClearGroup(p, c, a, end, count, ga.groups[0]);
    const RunStep stepB = DrawToClearGroup(p, c, b, end, count, gb.groups[0]);
    bool moreA = stepA == RunLocated, moreB = stepB == RunLocated;
    while (moreA && moreB) {
        moreA = NextClearGroup(p, c, a, end, count, ga);
        moreB = NextClearGroup(p, c, b, end, count, gb);
    }
    while (moreA) moreA = NextClearGroup(p, c, a, end, count, ga);
    while (moreB) moreB = NextClearGroup(p, c, b, end, count, gb);
    aOn = stepA != RunLeft && DrawRun(p, c, a, end, count);
    bOn = stepB != RunLeft && DrawRun(p, c, b, end, count);
}

// The rows: every walk is first taken to its first pixel inside the
// picture (WalkToPicture, a batch of rows at a time), then the runs are
// drawn a chunk of columns at a time across all the rows, two rows
// together: a turned picture is read along slanted lines, and within a
// chunk the picture rows read stay few, in the cache and in the address
// translations. The picture is copied so that stores to the target cannot
// alias its fields.
inline void BlendRows(const NormalPicture& picture, const NormalRowStart* rows, int32_t n,
                      int32_t count) {
    const NormalPicture p = picture;
    const RunConstants c = ConstantsOf(p);
    __m128d at[NormalRowsTogether];
    int32_t entryX[NormalRowsTogether];
    RowRun run[NormalRowsTogether];
    static_assert(NormalRowsTogether % WalkRows == 0, "whole batches of walks");
    for (int32_t r = 0; r < n; r += WalkRows)
        WalkToPicture(p, rows + r, std::min(WalkRows, n - r), count, at + r, entryX + r);
    for (int32_t r = 0; r < n; ++r) run[r] = {at[r], entryX[r], rows[r].d + 4 * entryX[r]};
    for (int32_t end = std::min(count, NormalChunkColumns);; end = std::min(count, end + NormalChunkColumns)) {
        int32_t waiting = -1;
        for (int32_t r = 0; r < n; ++r) {
            if (run[r].x >= end) continue;
            // The target pixels of the row's next chunk, fetched while the
            // other rows' chunks are drawn: a large target is read from
            // memory, in runs too short for the processor to follow.
            const uintptr_t next = reinterpret_cast<uintptr_t>(rows[r].d) + 4 * static_cast<uintptr_t>(end);
            for (uintptr_t line = 0; line <= 4 * NormalChunkColumns; line += 64)
                _mm_prefetch(reinterpret_cast<const char*>(next + line), _MM_HINT_T0);
            if (waiting < 0) {
                waiting = r;
                continue;
            }
            bool onA, onB;
            DrawRunPair(p, c, run[waiting], onA, run[r], onB, end, count);
            if (!onA) run[waiting].x = count;
            if (!onB) run[r].x = count;
            waiting = -1;
        }
        if (waiting >= 0 && !DrawRun(p, c, run[waiting], end, count)) run[waiting].x = count;
        if (end == count) break;
    }
}
