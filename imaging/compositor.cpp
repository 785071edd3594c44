#include "imaging/compositor.h"

#include "base/checked_trunc.h"
#include "imaging/bilinear_sample.h"
#include "imaging/blend_normal_row.h"
#include "imaging/compositor_box_means.h"
#include "imaging/texel_chunk.h"
#include "platform/compiler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Single-precision weights and amount scale: existing shows were rendered
// with these exact values (white gives luminance 254, 50 % gives 127).
const double LumaBlue = 0.11f;
const double LumaGreen = 0.59f;
const double LumaRed = 0.3f;
const double AmountScale = 2.55f;
const double AmountRound = 0.5f;
// Lighten raises a byte at most to this before blending.
const int32_t LightenCeiling = 232;
// The covered area's extremes start from these, not from infinities.
const double CornerStart = 999999;

// Where and how a picture lands in the target: everything the pixel walk
// needs, computed once per call.
struct Placement {
    int32_t pw, ph, dh;
    int32_t tm, rowStep, parity;
    int32_t a, a16;
    double cosT, sinT;
    double vstep;
    int32_t dui, dvi;
    double L, Rr;
    int32_t xStart, xStop, xEnd, yStart, yEnd, boxBottom;
    int32_t vb;
    double uoff, vf, du, dv;
    int32_t bandTop, bandBottom;  // target rows drawn, counted from the top
    FetchAhead ahead;             // fetched while the rows are drawn
    mutable bool aheadFetched;    // set by the row walk once it has fetched `ahead`
};

// The amount as a byte, 0 .. 255; false when it cannot be had.
bool AmountByte(double amount, int32_t& a) {
    if (!CheckedTrunc(amount * AmountScale + AmountRound, a)) return false;
    a = std::min(255, std::max(0, a));
    return true;
}

// Pixelate's block side in frame pixels, from the amount byte / 16.
int32_t PixelateBlock(int32_t a16) { return (3 * a16) / 2; }

bool SplitFieldCode(int32_t code, Placement& p) {
    switch (code) {
    case FieldWholeFrame:
    case FieldOddRows:
    case FieldEvenRows:
    case FieldOddRowsOfField:
    case FieldEvenRowsOfField:
        p.tm = code / 100 + 1;
        p.rowStep = (code % 100) / 10 + 1;
        p.parity = code % 10;
        return true;
    default:
        return false;
    }
}

// False when nothing is to be drawn: an unknown field code, an empty stage,
// a zero size, or a state whose values cannot be turned into pixel
// positions (NaN, infinite, or beyond the 32-bit range).
bool PlacePicture(const Raster& picture, const Raster& target, const KeyFrame& state,
                  int32_t fieldCode, int32_t stageWidth, int32_t stageHeight, Placement& p) {
    if (!SplitFieldCode(fieldCode, p) || stageWidth < 1 || stageHeight < 1) return false;
    const double X = state.centreX, Y = state.centreY, W = state.width, H = state.height;
    const double R = state.rotation, A = state.amount;
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(W) || !std::isfinite(H) ||
        !std::isfinite(R) || !std::isfinite(A) || W == 0 || H == 0)
        return false;

    if (!AmountByte(A, p.a)) return false;
    p.a16 = p.a / 16;

    p.pw = picture.Width();
    p.ph = picture.Height();
    const int32_t dw = target.Width();
    p.dh = target.Height();
    const double frameHeight = static_cast<double>(p.dh * p.tm);

    const double theta = -R * DegreesToRadians;
    p.cosT = std::cos(theta);
    p.sinT = std::sin(theta);
    const double xs = static_cast<double>(dw) / stageWidth;
    const double ys = frameHeight / stageHeight;
    const double ustep = (p.pw / W) * (1 / xs);
    p.vstep = (1 / ys) * (p.ph / H);
    if (!CheckedTrunc(std::fabs(ustep), p.dui) || !CheckedTrunc(std::fabs(0.5 * p.vstep), p.dvi))
        return false;
    p.dui = std::max(1, p.dui);
    p.dvi = std::max(1, p.dvi);

    const double hw = W / 2, hh = H / 2;
    double minX = CornerStart, maxX = -CornerStart, minY = CornerStart, maxY = -CornerStart;
    for (int corner = 0; corner < 4; ++corner) {
        const double dx = (corner == 1 || corner == 2) ? hw : -hw;
        const double dy = corner >= 2 ? hh : -hh;
        const double xr = X + p.cosT * dx - p.sinT * dy;
        const double yr = Y + p.sinT * dx + p.cosT * dy;
        minX = std::min(minX, xr);
        maxX = std::max(maxX, xr);
        minY = std::min(minY, yr);
        maxY = std::max(maxY, yr);
    }
    p.L = minX * xs;
    p.Rr = std::min((maxX + 1) * xs, static_cast<double>(dw));
    const double top = minY * ys;
    const double bot = std::min((maxY + 1) * ys, frameHeight);
    if (!CheckedTrunc(std::max(p.L, 0.0), p.xStart) || !CheckedTrunc(p.Rr, p.xEnd) ||
        !CheckedTrunc(std::max(top, 0.0), p.yStart) || !CheckedTrunc(bot, p.yEnd))
        return false;
    if (p.yStart >= p.yEnd) return false;
    // First column the walk does not reach: the walk runs while x < Rr.
    p.xStop = p.xEnd < p.Rr ? p.xEnd + 1 : p.xEnd;
    if (!CheckedTrunc(bot / p.tm, p.boxBottom)) return false;

    const double xt = X * xs, yt = Y * ys, xh = hw * xs, yh = hh * ys;
    int32_t uIn, vIn, ub, truncL, truncTop;
    if (!CheckedTrunc(p.L - (xt - xh), uIn) || !CheckedTrunc(uIn * ustep, ub) ||
        !CheckedTrunc(top - (yt - yh), vIn) || !CheckedTrunc(vIn * p.vstep, p.vb) ||
        !CheckedTrunc(p.L, truncL) || !CheckedTrunc(top, truncTop))
        return false;
    const double xa = (1 - std::fabs(p.L - truncL)) * ustep;
    p.uoff = xa - p.pw / 2.0 + ub;
    p.vf = 1 - (top - truncTop);
    if (top < 0) p.vf += (-top) * p.vstep;
    p.du = p.cosT * p.pw / (W * xs);
    p.dv = p.sinT * p.pw / (W * xs);
    return true;
}

// The four neighbours of one sample, as offsets from its upper-left texel,
// and the fractions between them.
struct Texel {
    const uint8_t* p00;
    int32_t columnStep;  // to the right-hand neighbour, in bytes
    int32_t rowStep;     // to the lower neighbour, in bytes (rows are bottom-up)
    double fu, fv;

    int32_t sample(int k) const {
        const uint8_t* p01 = p00 + rowStep;
        return SampleBilinearByte(p00, p00 + columnStep, p01, p01 + columnStep, k, fu, fv);
    }

    // sample(3): where the four alpha bytes are equal it is that byte
    // whatever the fractions (both differences are 0, and adding 0 times a
    // fraction changes nothing), so the arithmetic is skipped.
    int32_t alpha() const {
        const uint8_t* p01 = p00 + rowStep;
        const int32_t a = p00[3];
        if (p00[columnStep + 3] == a && p01[3] == a && p01[columnStep + 3] == a) return a;
        return sample(3);
    }
};

// A turned picture is read along slanted lines, which the processor's own
// prefetching does not follow; the chunk is treated well after it is
// located, so fetching each texel row while locating hides the wait.
inline void Prefetch(const uint8_t* p) { QvPrefetch(p); }

struct PictureTexels {
    const uint8_t* base;
    int32_t stride;
    int32_t ph, lastColumn, dui, dvi;

    void locate(TexelChunk& c, int32_t i, const SampleWalk& walk) const {
        int32_t iu, rowBelow;
        walk.locate(iu, rowBelow, c.fu[i], c.fv[i]);
        const int32_t r0 = std::min(rowBelow, ph - 1);
        // The lower neighbour lies min(dvi, r0) rows down: only a picture no
        // taller than the neighbour distance, sampled at v = 0, would reach
        // below row 0, and it stays on row 0. Likewise the right-hand one
        // stays in the last column.
        const uint8_t* p00 = base + r0 * stride + 4 * iu;
        const int32_t rowStep = -std::min(dvi, r0) * stride;
        c.p00[i] = p00;
        c.rowStep[i] = rowStep;
        c.columnStep[i] = 4 * std::min(dui, lastColumn - iu);
        Prefetch(p00);
        Prefetch(p00 + rowStep);
    }
};

// The sample position (u, v) at column xStart of the frame row whose
// running row position is vf.
inline void RowStart(const Placement& p, double vf, double& u, double& v) {
    const double halfW = p.pw / 2.0, halfH = p.ph / 2.0;
    const double vrel = vf - halfH + p.vb;
    u = halfW + p.cosT * p.uoff - p.sinT * vrel;
    v = halfH + p.sinT * p.uoff + p.cosT * vrel;
    if (p.L < 0) {
        u += p.du * (-p.L);
        v += p.dv * (-p.L);
    }
}

// The frame rows of the band: yBand .. yStop - 1.
inline void BandFrameRows(const Placement& p, int32_t& yBand, int32_t& yStop) {
    yBand = std::max(p.yStart, std::min(p.yEnd, p.bandTop * p.tm));
    yStop = std::min(p.yEnd, p.bandBottom * p.tm);
}

const size_t CacheLine = 64;

void FetchSpan(const uint8_t* from, size_t bytes) {
    for (size_t at = 0; at < bytes; at += CacheLine) QvPrefetch(from + at);
}

// Visits the drawn frame rows top to bottom: row(u, v, target row, y, yt)
// with (u, v) the sample position at column xStart. Rows outside the band
// are skipped, but their steps are still taken so that every row starts
// from the same value. A share of `ahead` is fetched with each row.
template <typename Row>
void ForEachRow(const Placement& p, Raster& target, Row row) {
    const FetchAhead& ahead = p.ahead;
    double vf = p.vf;
    int32_t yBand, yStop;
    BandFrameRows(p, yBand, yStop);
    // Frame rows above the band only take their step; none below it is
    // visited, and a band the picture does not reach takes none.
    if (yStop <= yBand) {
        FetchSpan(ahead.begin, ahead.bytes);
        p.aheadFetched = true;
        return;
    }
    for (int32_t y = p.yStart; y < yBand; ++y) vf += p.vstep;
    const size_t rows = yStop > yBand ? static_cast<size_t>(yStop - yBand) : 1;
    const size_t share = (ahead.bytes / rows + CacheLine) & ~(CacheLine - 1);
    size_t fetched = 0;
    for (int32_t y = yBand; y < yStop; ++y) {
        const size_t upTo = std::min(ahead.bytes, fetched + share);
        FetchSpan(ahead.begin + fetched, upTo - fetched);
        fetched = upTo;
        if (p.rowStep == 2 && y % 2 == p.parity) {
            vf += p.vstep;
            continue;
        }
        double u, v;
        RowStart(p, vf, u, v);
        vf += p.vstep;
        const int32_t yt = y / p.tm;
        row(u, v, target.Row(p.dh - 1 - yt), y, yt);
    }
    FetchSpan(ahead.begin + fetched, ahead.bytes - fetched);
    p.aheadFetched = true;
}

// Visits the treated pixels of the covered area, rows top to bottom and
// pixels left to right, a chunk at a time: treatChunk(chunk, n, target
// pixel, x, y, yt) treats the n pixels from column x on.
// Along a row u and v move monotonically, so the pixels that sample inside
// the picture form one run: the walk stops when it leaves that run.
// The placement and texels are copied so that the compiler can keep them in
// registers: stores through byte pointers could otherwise alias them.
template <typename TreatChunk>
void WalkPicture(const Placement& placement, const PictureTexels& pictureTexels, Raster& target,
                 TreatChunk treatChunk) {
    const Placement p = placement;
    const PictureTexels texels = pictureTexels;
    const double uMax = p.pw - p.dui, vMax = p.ph - p.dvi;
    TexelChunk chunk;
    ForEachRow(p, target, [&](double u, double v, uint8_t* row, int32_t y, int32_t yt) {
        SampleWalk walk(u, v, p.du, p.dv, uMax, vMax, p.ph);
        int32_t x = p.xStart;
        while (x < p.xStop && !walk.inside()) {
            walk.advance();
            ++x;
        }
        while (x < p.xStop) {
            int32_t n = 0;
            const int32_t limit = std::min(ChunkPixels, p.xStop - x);
            while (n < limit && walk.inside()) {
                texels.locate(chunk, n, walk);
                walk.advance();
                ++n;
            }
            treatChunk(chunk, n, row + 4 * x, x, y, yt);
            x += n;
            if (n < limit) break;
        }
    });
}

inline Texel TexelOf(const TexelChunk& c, int32_t i) {
    return {c.p00[i], c.columnStep[i], c.rowStep[i], c.fu[i], c.fv[i]};
}

// A chunk treatment from a per-pixel one, treat(texel, target pixel, x, y, yt).
template <typename Treat>
auto EachPixel(Treat treat) {
    return [treat](const TexelChunk& c, int32_t n, uint8_t* d, int32_t x, int32_t y,
                   int32_t yt) mutable {
        for (int32_t i = 0; i < n; ++i) treat(TexelOf(c, i), d + 4 * i, x + i, y, yt);
    };
}

NormalRowsFunction NormalRowsFor(SamplingForm form) {
    switch (form) {
#if defined(QV_AVX_SAMPLING)
    case SamplingAvx512:
        return BlendNormalRowsAvx512;
    case SamplingAvx2:
        return BlendNormalRowsAvx2;
    case SamplingAvx:
        return BlendNormalRowsAvx;
#endif
#if defined(QV_SSE2_SAMPLING)
    case SamplingSse2:
        return BlendNormalRowsSse2;
#endif
    default:
        return BlendNormalRowsPlain;
    }
}

SamplingForm DetectSamplingForm() {
#if defined(QV_AVX_SAMPLING)
    if (QvCpuHasAvx()) {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
            return SamplingAvx512;
        return __builtin_cpu_supports("avx2") ? SamplingAvx2 : SamplingAvx;
    }
#endif
#if defined(QV_SSE2_SAMPLING)
    return SamplingSse2;
#else
    return SamplingPlain;
#endif
}

struct FormChoice {
    SamplingForm widest = DetectSamplingForm();
    SamplingForm form = widest;
    NormalRowsFunction normalRows = NormalRowsFor(widest);
};

FormChoice& Choice() {
    static FormChoice choice;
    return choice;
}

// The blur's box means where the target is too wide for the running sums,
// along a run of treated pixels. The box of pixel x
// covers columns x - r .. min(x + r, xEnd) - 1 and rows yt - r ..
// min(yt + r, boxBottom) - 1 (clamped into the target); the next pixel's
// box is one column further right, so each column's sum is read once, when
// it enters the box, and corrected when the pixel treated in it changes.
// The sums are exact integers, so the means are those of AverageRect over
// the target as it is at each pixel.
class ColumnBoxMeans {
public:
    ColumnBoxMeans(const Raster& target, int32_t radius, int32_t xEnd, int32_t boxBottom)
        : top_(target.Row(target.Height() - 1)), stride_(target.RowBytes()), r_(radius),
          width_(target.Width()), height_(target.Height()), xEnd_(xEnd), boxBottom_(boxBottom) {}

    // m holds the pixel's own bytes and keeps them when the box is empty.
    void mean(int32_t x, int32_t y, int32_t yt, int32_t m[3]) {
        const int32_t x0 = std::min(std::max(x - r_, 0), width_);
        const int32_t x1 = std::min(std::min(x + r_, xEnd_), width_);
        if (y != frameRow_ || x != nextX_) {
            frameRow_ = y;
            yt_ = yt;
            y0_ = std::min(std::max(yt - r_, 0), height_);
            y1_ = std::min(std::min(yt + r_, boxBottom_), height_);
            wx0_ = wx1_ = x0;
            sum_[0] = sum_[1] = sum_[2] = 0;
        }
        nextX_ = x + 1;
        for (; wx0_ < x0 && wx0_ < wx1_; ++wx0_)
            for (int k = 0; k < 3; ++k) sum_[k] -= column_[wx0_ % RingColumns][k];
        if (wx0_ < x0) wx0_ = wx1_ = x0;
        for (; wx1_ < x1; ++wx1_) {
            int32_t* c = column_[wx1_ % RingColumns];
            c[0] = c[1] = c[2] = 0;
            const uint8_t* columnTop = top_ + 4 * wx1_;
            for (int32_t row = y0_; row < y1_; ++row) {
                const uint8_t* p = columnTop - static_cast<intptr_t>(row) * stride_;
                c[0] += p[0];
                c[1] += p[1];
                c[2] += p[2];
            }
            for (int k = 0; k < 3; ++k) sum_[k] += c[k];
        }
        if (x1 <= x0 || y1_ <= y0_) return;
        const int32_t area = (x1 - x0) * (y1_ - y0_);
        for (int k = 0; k < 3; ++k) m[k] = sum_[k] / area;
    }

    // As RunningBoxMeans::blurRun, a pixel at a time.
    void blurRun(const int32_t* alpha, int32_t n, uint8_t* d, int32_t x, int32_t y, int32_t yt) {
        for (int32_t i = 0; i < n; ++i) BlurPixel(*this, alpha[i], d + 4 * i, x + i, y, yt);
    }

    // The treated pixel x of the current row went from `before` to `after`.
    void changed(int32_t x, const int32_t before[3], const uint8_t* after) {
        if (x < wx0_ || x >= wx1_ || yt_ < y0_ || yt_ >= y1_) return;
        int32_t* c = column_[x % RingColumns];
        for (int k = 0; k < 3; ++k) {
            c[k] += after[k] - before[k];
            sum_[k] += after[k] - before[k];
        }
    }

private:
    // A box is at most 2 x 15 columns wide (the radius is the amount byte / 16).
    static const int32_t RingColumns = 32;
    const uint8_t* top_;  // the target's top row; rows below lie at lower addresses
    const int32_t stride_;
    const int32_t r_, width_, height_, xEnd_, boxBottom_;
    int32_t frameRow_ = -1, nextX_ = 0, yt_ = 0, y0_ = 0, y1_ = 0, wx0_ = 0, wx1_ = 0;
    int32_t sum_[3] = {0, 0, 0};
    int32_t column_[RingColumns][3];
};

// The blur brush with the box means of `box`. The alphas depend on the
// picture alone: taken first for a chunk, they stay out of the chain that
// runs from each pixel to the next through the box sums.
template <typename Means>
void Blur(const Placement& p, const PictureTexels& texels, Raster& target, Means& box) {
    WalkPicture(p, texels, target, [&box](const TexelChunk& c, int32_t n, uint8_t* d, int32_t x,
                                          int32_t y, int32_t yt) {
        int32_t alpha[ChunkPixels];
        for (int32_t i = 0; i < n; ++i) alpha[i] = TexelOf(c, i).alpha();
        box.blurRun(alpha, n, d, x, y, yt);
    });
}

int32_t Luma(const uint8_t* d) {
    return static_cast<int32_t>(LumaBlue * d[0] + LumaGreen * d[1] + LumaRed * d[2]);
}

}  // namespace

SamplingForm WidestSamplingForm() { return Choice().widest; }

SamplingForm LimitSamplingForm(SamplingForm highest) {
    FormChoice& c = Choice();
    c.form = std::max(SamplingPlain, std::min(highest, c.widest));
    c.normalRows = NormalRowsFor(c.form);
    return c.form;
}

SamplingForm CurrentSamplingForm() { return Choice().form; }

void AverageRect(const Raster& raster, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                 int32_t& blue, int32_t& green, int32_t& red) {
    if (!raster.Header() || raster.Depth() != 32) return;
    const int32_t width = raster.Width(), height = raster.Height();
    x0 = std::min(std::max(x0, 0), width);
    y0 = std::min(std::max(y0, 0), height);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (x1 <= x0 || y1 <= y0) return;
    int64_t sum0 = 0, sum1 = 0, sum2 = 0;
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* p = raster.Row(height - 1 - y) + 4 * x0;
        for (int32_t x = x0; x < x1; ++x, p += 4) {
            sum0 += p[0];
            sum1 += p[1];
            sum2 += p[2];
        }
    }
    const int64_t area = static_cast<int64_t>(x1 - x0) * (y1 - y0);
    blue = static_cast<int32_t>(sum0 / area);
    green = static_cast<int32_t>(sum1 / area);
    red = static_cast<int32_t>(sum2 / area);
}

bool ComposePicture(const Raster& picture, Raster& target, const KeyFrame& state, int32_t brush,
                    int32_t tintColour, int32_t fieldCode, int32_t stageWidth,
                    int32_t stageHeight) {
    return ComposePictureRows(picture, target, state, brush, tintColour, fieldCode, stageWidth,
                              stageHeight, 0, target.Height());
}

bool BrushReadsOtherPixels(int32_t brush) {
    return brush >= BrushBlur && brush < BrushDarken;
}

int32_t BandRowMultiple(const KeyFrame& state, int32_t brush, int32_t fieldCode) {
    if (!BrushReadsOtherPixels(brush)) return 1;
    if (brush < BrushPixelate) return 0;
    // A pixelate block of frame rows yb .. yb + block - 1 (yb a multiple of
    // block) reads only its own first row; target row yt holds frame rows
    // yt * tm on. Whatever draws nothing may be cut anywhere.
    Placement p;
    int32_t a;
    if (!SplitFieldCode(fieldCode, p) || !std::isfinite(state.amount) || !AmountByte(state.amount, a))
        return 1;
    const int32_t block = PixelateBlock(a / 16);
    return block == 0 ? 1 : block / std::gcd(block, p.tm);
}

namespace {

bool Drawable(const Raster& picture, const Raster& target) {
    return picture.Header() && target.Header() && picture.Depth() == 32 && target.Depth() == 32;
}

// Places the picture for the rows firstRow .. endRow - 1; false when it
// draws nothing there.
bool PlaceRows(const Raster& picture, const Raster& target, const KeyFrame& state, int32_t brush,
               int32_t fieldCode, int32_t stageWidth, int32_t stageHeight, int32_t firstRow,
               int32_t endRow, Placement& p) {
    if (brush >= BrushNoColour + 1000) return false;
    if (!PlacePicture(picture, target, state, fieldCode, stageWidth, stageHeight, p)) return false;
    p.bandTop = std::max(firstRow, 0);
    p.bandBottom = std::min(endRow, p.dh);
    p.aheadFetched = false;
    return true;
}

// The rows drawn of a placed picture.
void DrawRows(const Raster& picture, Raster& target, int32_t brush, int32_t tintColour,
              const Placement& p) {
    const PictureTexels texels = {picture.Row(0), picture.RowBytes(), p.ph, p.pw - 1, p.dui,
                                  p.dvi};
    const int32_t a = p.a;

    if (brush < BrushBlur) {
        NormalPicture np;
        PrepareNormalPicture(np, picture.Row(0), picture.RowBytes(), p.pw, p.ph, p.dui, p.dvi,
                             p.du, p.dv, 255 - a);
        const NormalRowsFunction blendRows = Choice().normalRows;
        const int32_t xStart = p.xStart, count = p.xStop - p.xStart;
        if (count <= 0) return;
        NormalRowStart batch[NormalRowsTogether];
        int32_t rows = 0;
        ForEachRow(p, target, [&](double u, double v, uint8_t* row, int32_t, int32_t) {
            batch[rows++] = {u, v, row + 4 * xStart};
            if (rows < NormalRowsTogether) return;
            blendRows(np, batch, rows, count);
            rows = 0;
        });
        if (rows > 0) blendRows(np, batch, rows, count);
    } else if (brush < BrushPixelate) {
        if (RunningBoxMeans::Fits(p.a16, p.xStart, p.xEnd, target.Width())) {
            RunningBoxMeans box(target, p.a16, p.xStart, p.xEnd, p.boxBottom);
            Blur(p, texels, target, box);
        } else {
            ColumnBoxMeans box(target, p.a16, p.xEnd, p.boxBottom);
            Blur(p, texels, target, box);
        }
    } else if (brush < BrushDarken) {
        if (p.a16 == 0) return;
        const int32_t block = PixelateBlock(p.a16);
        WalkPicture(p, texels, target, EachPixel([=, &target](const Texel& c, uint8_t* d,
                                                              int32_t x, int32_t y, int32_t) {
            const int32_t alpha = c.alpha();
            const int32_t yb = y - y % block;
            const uint8_t* ref = target.Row(p.dh - 1 - yb / p.tm) + 4 * (x - x % block);
            const int32_t refBytes[3] = {ref[0], ref[1], ref[2]};
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((refBytes[k] * alpha + d[k] * (255 - alpha)) >> 8);
        }));
    } else if (brush < BrushLighten) {
        WalkPicture(p, texels, target, EachPixel([=](const Texel& c, uint8_t* d, int32_t,
                                                     int32_t, int32_t) {
            const int32_t keep = 255 - ((c.alpha() * a) >> 8);
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((d[k] * keep) >> 8);
        }));
    } else if (brush < BrushTint) {
        WalkPicture(p, texels, target, EachPixel([=](const Texel& c, uint8_t* d, int32_t,
                                                     int32_t, int32_t) {
            const int32_t alpha = c.alpha();
            for (int k = 0; k < 3; ++k) {
                const int32_t lifted = std::min(d[k] + a, LightenCeiling);
                d[k] = static_cast<uint8_t>((d[k] * (255 - alpha) + lifted * alpha) >> 8);
            }
        }));
    } else {
        // Tint and no colour: the target's luminance, tinted or plain.
        const bool tint = brush < BrushNoColour;
        const int32_t tintBytes[3] = {tint ? (tintColour >> 16) & 255 : 256,
                                      tint ? (tintColour >> 8) & 255 : 256,
                                      tint ? tintColour & 255 : 256};
        WalkPicture(p, texels, target, EachPixel([=](const Texel& c, uint8_t* d, int32_t,
                                                     int32_t, int32_t) {
            const int32_t lum = Luma(d);
            const int32_t w = (c.alpha() * a) >> 8;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>((((lum * tintBytes[k]) >> 8) * w + d[k] * (255 - w)) >> 8);
        }));
    }
}

}  // namespace

bool ComposePictureRows(const Raster& picture, Raster& target, const KeyFrame& state,
                        int32_t brush, int32_t tintColour, int32_t fieldCode, int32_t stageWidth,
                        int32_t stageHeight, int32_t firstRow, int32_t endRow,
                        const FetchAhead& ahead) {
    if (!Drawable(picture, target)) return false;
    Placement p;
    if (PlaceRows(picture, target, state, brush, fieldCode, stageWidth, stageHeight, firstRow,
                  endRow, p)) {
        p.ahead = ahead;
        DrawRows(picture, target, brush, tintColour, p);
        if (p.aheadFetched) return true;
    }
    FetchNow(ahead);
    return true;
}

FetchAhead PictureBytesRead(const Raster& picture, const Raster& target, const KeyFrame& state,
                            int32_t brush, int32_t fieldCode, int32_t stageWidth,
                            int32_t stageHeight, int32_t firstRow, int32_t endRow) {
    FetchAhead span;
    Placement p;
    if (!Drawable(picture, target) ||
        !PlaceRows(picture, target, state, brush, fieldCode, stageWidth, stageHeight, firstRow,
                   endRow, p))
        return span;
    int32_t yBand, yStop;
    BandFrameRows(p, yBand, yStop);
    if (yStop <= yBand || p.xStop <= p.xStart) return span;
    // v is linear along rows and columns: its extremes lie at the corners.
    double vLow = p.ph, vHigh = 0;
    for (int32_t corner = 0; corner < 4; ++corner) {
        const int32_t y = corner < 2 ? yBand : yStop - 1;
        double u, v;
        RowStart(p, p.vf + (y - p.yStart) * p.vstep, u, v);
        if (corner % 2) v += p.dv * (p.xStop - p.xStart);
        vLow = std::min(vLow, v);
        vHigh = std::max(vHigh, v);
    }
    vLow = std::max(vLow, 0.0);
    vHigh = std::min(vHigh, static_cast<double>(p.ph));
    if (vLow > vHigh) return span;
    // Sample v reads raster rows trunc(ph - v) and dvi below it.
    const int32_t first = std::max(0, static_cast<int32_t>(p.ph - vHigh) - p.dvi - 1);
    const int32_t last = std::min(p.ph - 1, static_cast<int32_t>(p.ph - vLow) + 1);
    span.begin = picture.Row(first);
    span.bytes = static_cast<size_t>(last - first + 1) * static_cast<size_t>(picture.RowBytes());
    return span;
}

void FetchNow(const FetchAhead& ahead) { FetchSpan(ahead.begin, ahead.bytes); }
