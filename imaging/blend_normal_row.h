// The normal brush along rows of the target, sampling and blending in
// one pass: the walk's position is turned into texels and blended at once,
// a group of pixels per integer register. One function per vector form, all
// with the same IEEE operations in the same order, so the same bytes.
#pragma once

#include "imaging/bilinear_sample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The row loop's steps for a group of pixels are inlined into it whatever
// their size, and the rarer ones kept out of it, so that the loop keeps its
// constants in registers.
#if defined(__GNUC__)
#define QV_GROUP_STEP inline __attribute__((always_inline))
#define QV_RARE_STEP __attribute__((noinline))
#else
#define QV_GROUP_STEP inline
#define QV_RARE_STEP
#endif

// A picture as the row walk reads it, and the constants of the walk.
struct NormalPicture {
    const uint8_t* base;  // raster row 0, the bottom one
    int32_t stride;       // bytes per raster row
    int32_t ph, lastColumn, dui, dvi;
    int32_t across, down;  // bytes to the right-hand and the lower neighbour
    double du, dv;         // picture pixels per target pixel along a row
    double uMax, vMax;     // a pixel is drawn while 0 <= u <= uMax, 0 <= v <= vMax
    // Samples with 0 <= u <= uClear and vClear <= v <= vMax need no edge
    // clamps: their neighbours lie inside the picture at the full distance.
    double uClear, vClear;
    int32_t opacity;  // 255 - the amount byte
    // Bytes from a texel to the one sampled a few dozen pixels further on,
    // roughly: the rows read there are fetched ahead of their use.
    intptr_t ahead;
};

// Fills the constants from the picture raster's layout and the walk's steps.
void PrepareNormalPicture(NormalPicture& p, const uint8_t* base, int32_t stride, int32_t pw,
                          int32_t ph, int32_t dui, int32_t dvi, double du, double dv,
                          int32_t opacity);

// Rows are drawn a few at a time: each row's walk up to the picture is a
// chain of dependent additions, and the chains of a batch of rows run side
// by side. Several batches are drawn together, a chunk of columns at a time.
const int32_t NormalRowBatch = 4;
const int32_t NormalRowsTogether = 64;
const int32_t NormalChunkColumns = 64;

// One row of a batch: its walk starts at (u, v) at target pixel d.
struct NormalRowStart {
    double u, v;
    uint8_t* d;
};

// Draws rows[0 .. n - 1] (n from 1 to NormalRowsTogether): each walk takes
// `count` steps, and the pixels drawn are the first run inside the picture.
typedef void (*NormalRowsFunction)(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                                   int32_t count);

void BlendNormalRowsPlain(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                          int32_t count);
#if defined(QV_SSE2_SAMPLING)
void BlendNormalRowsSse2(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                         int32_t count);
#endif
#if defined(QV_AVX_SAMPLING)
// Only where the processor and the system allow AVX, or AVX2.
void BlendNormalRowsAvx(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                        int32_t count);
void BlendNormalRowsAvx2(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                         int32_t count);
// Only where the processor and the system allow AVX-512 (F, BW, VL, DQ).
void BlendNormalRowsAvx512(const NormalPicture& p, const NormalRowStart* rows, int32_t n,
                           int32_t count);
#endif

#if defined(QV_SSE2_SAMPLING)
// 0 <= u <= uMax and 0 <= v <= vMax for uv = (u, v), high = (uMax, vMax),
// as a bit pair.
inline int32_t Inside(__m128d uv, __m128d high) {
    return _mm_movemask_pd(
        _mm_and_pd(_mm_cmple_pd(_mm_setzero_pd(), uv), _mm_cmple_pd(uv, high)));
}
#endif

inline int32_t LoadWord(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

inline void StoreWord(uint8_t* p, int32_t word) { std::memcpy(p, &word, 4); }

// The upper-left texel of a sample near the picture's edges and the byte
// distances to its neighbours, limited as the walk allows: the upper row to
// the top raster row, the lower one to row 0, the right-hand one to the last
// column.
inline const uint8_t* LocateNearEdge(const NormalPicture& p, int32_t iu, int32_t rowBelow,
                                     int32_t& across, int32_t& down) {
    const int32_t r0 = rowBelow < p.ph - 1 ? rowBelow : p.ph - 1;
    const int32_t rows = p.dvi < r0 ? p.dvi : r0;
    const int32_t columns = p.lastColumn - iu;
    down = -rows * p.stride;
    across = 4 * (p.dui < columns ? p.dui : columns);
    return p.base + r0 * p.stride + 4 * iu;
}
