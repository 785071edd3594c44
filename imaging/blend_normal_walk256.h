// The walks of a batch of rows taken two rows to a 256-bit register, for
// the normal brush's row loop: included inside the namespace of a vector
// form like imaging/blend_normal_loop.h.
// No header may be included here: the including file does that.

const int32_t WalkRows = NormalRowBatch;

// Two rows' positions in each 256-bit register. Inside bits are kept in
// the movemask layout: bit 2r for row r.
inline void WalkToPicture(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                          int32_t count, __m128d* entry, int32_t* entryX) {
    static_assert(NormalRowBatch == 4, "two registers of two rows");
    const __m256d step = _mm256_set_pd(p.dv, p.du, p.dv, p.du);
    const __m256d high = _mm256_set_pd(p.vMax, p.uMax, p.vMax, p.uMax);
    const __m256d zero = _mm256_setzero_pd();
    auto start = [&](int32_t r) { return rows[r < n ? r : 0]; };
    auto pair = [&](int32_t r) {
        return _mm256_set_pd(start(r + 1).v, start(r + 1).u, start(r).v, start(r).u);
    };
    __m256d low = pair(0), highRows = pair(2);
    for (int32_t r = 0; r < NormalRowBatch; ++r) entryX[r] = count;
    uint32_t walking = 0;
    for (int32_t r = 0; r < n; ++r) walking |= 1u << (2 * r);
    auto inside = [&](__m256d w) {
        return static_cast<uint32_t>(_mm256_movemask_pd(
            _mm256_and_pd(_mm256_cmp_pd(zero, w, _CMP_LE_OQ), _mm256_cmp_pd(w, high, _CMP_LE_OQ))));
    };
    for (int32_t x = 0; walking != 0 && x < count; ++x) {
        const uint32_t bits = inside(low) | (inside(highRows) << 4);
        const uint32_t arrived = bits & (bits >> 1) & walking;
        if (arrived != 0) {
            const __m128d at[NormalRowBatch] = {
                _mm256_castpd256_pd128(low), _mm256_extractf128_pd(low, 1),
                _mm256_castpd256_pd128(highRows), _mm256_extractf128_pd(highRows, 1)};
            for (int32_t r = 0; r < NormalRowBatch; ++r)
                if ((arrived >> (2 * r)) & 1) {
                    entry[r] = at[r];
                    entryX[r] = x;
                }
            walking &= ~arrived;
        }
        low = _mm256_add_pd(low, step);
        highRows = _mm256_add_pd(highRows, step);
    }
}
