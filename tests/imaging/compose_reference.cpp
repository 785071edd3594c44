// Written step by step from the compositor's definition, with no attempt at
// speed: every pixel is visited, sampled with all four bytes and treated.
#include "tests/imaging/compose_reference.h"

#include "base/checked_trunc.h"
#include "imaging/compositor.h"

#include <algorithm>
#include <cmath>

namespace {

// The row is a stored one, counted from the bottom, and nothing is checked here: callers limit row
// and column first.
uint8_t* pixelAt(const Raster& r, int32_t row, int32_t column) {
    return r.Row(row) + 4 * column;
}

// The weights are floats widened to double and add up to slightly less than 1, so white (255, 255,
// 255) truncates to 254, not 255.
int32_t lumaOf(const uint8_t* d) {
    return static_cast<int32_t>(static_cast<double>(0.11f) * d[0] +
                                static_cast<double>(0.59f) * d[1] +
                                static_cast<double>(0.3f) * d[2]);
}

}  // namespace

// Draws into the target in place. False is returned only for a missing header or a depth other
// than 32; states, stages or field codes that cannot be drawn return true with the target
// untouched.
bool ComposePictureReference(const Raster& picture, Raster& target, const KeyFrame& state,
                             int32_t brush, int32_t tintColour, int32_t fieldCode, int32_t Sw,
                             int32_t Sh) {
    if (!picture.Header() || !target.Header()) return false;
    if (picture.Depth() != 32 || target.Depth() != 32) return false;
    if (fieldCode != 0 && fieldCode != 10 && fieldCode != 11 && fieldCode != 110 &&
        fieldCode != 111)
        return true;
    // The code's digits are taken apart: 111 gives tm 2 (a target of half height), rowStep 2 and
    // parity 1; 10 gives 1, 2 and 0.
    const int32_t tm = fieldCode / 100 + 1;
    const int32_t rowStep = (fieldCode % 100) / 10 + 1;
    const int32_t parity = fieldCode % 10;
    if (Sw < 1 || Sh < 1) return true;

    const double X = state.centreX, Y = state.centreY, W = state.width, H = state.height;
    const double R = state.rotation, A = state.amount;
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(W) || !std::isfinite(H) ||
        !std::isfinite(R) || !std::isfinite(A))
        return true;
    if (W == 0 || H == 0) return true;

    int32_t a;
    // An amount of 50 gives just under 128 and truncates to 127; results outside 0 to 255 are
    // clamped next.
    if (!CheckedTrunc(A * static_cast<double>(2.55f) + static_cast<double>(0.5f), a)) return true;
    a = std::min(255, std::max(0, a));
    const int32_t a16 = a / 16;

    const int32_t pw = picture.Width(), ph = picture.Height();
    const int32_t Dw = target.Width(), Dh = target.Height();

    // Scales and steps.
    const double theta = -R * 0.017453292519943295;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double xs = static_cast<double>(Dw) / Sw;
    // A half-height target counts as a full frame: 240 rows with tm 2 on a stage of 480 give a
    // scale of 1. From here on y runs over frame lines, not target rows.
    const double ys = static_cast<double>(Dh * tm) / Sh;
    const double ustep = (pw / W) * (1 / xs);
    const double vstep = (1 / ys) * (ph / H);
    int32_t dui, dvi;
    // Distances to the neighbouring texels, at least 1. A picture shrunk to a quarter has steps of
    // 4, giving dui 4 but dvi 2, because the vertical step is halved. Mirrored sizes make the
    // steps negative, hence fabs.
    if (!CheckedTrunc(std::fabs(ustep), dui) || !CheckedTrunc(std::fabs(0.5 * vstep), dvi))
        return true;
    dui = std::max(1, dui);
    dvi = std::max(1, dvi);

    // Covered area.
    double minX = 999999, maxX = -999999, minY = 999999, maxY = -999999;
    const double corners[4][2] = {{-W / 2, -H / 2}, {W / 2, -H / 2}, {W / 2, H / 2}, {-W / 2, H / 2}};
    for (const auto& c : corners) {
        double xr = X + cosT * c[0] - sinT * c[1];
        double yr = Y + sinT * c[0] + cosT * c[1];
        minX = std::min(minX, xr);
        maxX = std::max(maxX, xr);
        minY = std::min(minY, yr);
        maxY = std::max(maxY, yr);
    }
    // L and Top stay unclipped, since their negative part later tells how far to advance the
    // samples; only the loop starts are raised to 0.
    const double L = minX * xs;
    const double Rr = std::min((maxX + 1) * xs, static_cast<double>(Dw));
    const double Top = minY * ys;
    const double Bot = std::min((maxY + 1) * ys, static_cast<double>(Dh * tm));
    int32_t xStart, xEnd, yStart, yEnd;
    if (!CheckedTrunc(std::max(L, 0.0), xStart) || !CheckedTrunc(Rr, xEnd) ||
        !CheckedTrunc(std::max(Top, 0.0), yStart) || !CheckedTrunc(Bot, yEnd))
        return true;
    if (yStart >= yEnd) return true;

    // Inverse mapping.
    const double Xt = X * xs, Yt = Y * ys, Xh = W / 2 * xs, Yh = H / 2 * ys;
    int32_t uIn, vIn, ub, vb, truncL, truncTop;
    // For an unturned, unmirrored picture L equals Xt - Xh, so uIn and ub are 0. Both truncations
    // are part of the result and must stay in this order.
    if (!CheckedTrunc(L - (Xt - Xh), uIn) || !CheckedTrunc(uIn * ustep, ub)) return true;
    if (!CheckedTrunc(Top - (Yt - Yh), vIn) || !CheckedTrunc(vIn * vstep, vb)) return true;
    if (!CheckedTrunc(L, truncL) || !CheckedTrunc(Top, truncTop)) return true;
    // The share of the first pixel that is covered, in texels: L = 10.25 gives 0.75 of a step.
    const double XA = (1 - std::fabs(L - truncL)) * ustep;
    const double UOFF = XA - pw / 2.0 + ub;
    double VF = 1 - (Top - truncTop);
    // Skips the picture rows that lie above the target.
    if (Top < 0) VF += (-Top) * vstep;
    const double du = cosT * pw / (W * xs);
    const double dv = sinT * pw / (W * xs);

    int32_t yBottomBox;
    if (!CheckedTrunc(Bot / tm, yBottomBox)) return true;

    for (int32_t y = yStart; y < yEnd; ++y) {
        // The parity names the lines left out: parity 0 draws the odd ones. VF must still advance
        // on a skipped line, or the following lines would sample too high in the picture.
        if (rowStep == 2 && y % 2 == parity) {
            VF += vstep;
            continue;
        }
        const double vrel = VF - ph / 2.0 + vb;
        VF += vstep;
        double u = pw / 2.0 + cosT * UOFF - sinT * vrel;
        double v = ph / 2.0 + sinT * UOFF + cosT * vrel;
        // The walk starts at x = 0, so with L = -20 the samples first move on by 20 pixels.
        if (L < 0) {
            u += du * (-L);
            v += dv * (-L);
        }
        const int32_t yt = y / tm;
        const int32_t targetRow = Dh - 1 - yt;
        if (Rr <= xStart) continue;
        // x is held against the unrounded Rr: 10.5 still draws x = 10, although xEnd is 10. Rr
        // never exceeds the target's width, so x stays inside.
        for (int32_t x = xStart; x < Rr; ++x, u += du, v += dv) {
            if (!(0 <= u && u <= pw - dui && 0 <= v && v <= ph - dvi)) continue;

            // Bilinear sample.
            const int32_t iu = static_cast<int32_t>(u);
            const double fu = u - iu;
            const double fv = v - static_cast<int32_t>(v);
            // v counts from the top and rows from the bottom: with ph = 100, v = 2.5 gives row 97,
            // and v = 0 gives 100, limited to 99. The lower neighbour is limited to row 0, which a
            // picture of one row needs.
            int32_t r0 = std::min(static_cast<int32_t>(ph - v), ph - 1);
            int32_t r1 = std::max(r0 - dvi, 0);
            int32_t c0 = iu, c1 = std::min(iu + dui, pw - 1);
            const uint8_t* p00 = pixelAt(picture, r0, c0);
            const uint8_t* p10 = pixelAt(picture, r0, c1);
            const uint8_t* p01 = pixelAt(picture, r1, c0);
            const uint8_t* p11 = pixelAt(picture, r1, c1);
            int32_t s[4];
            for (int k = 0; k < 4; ++k) {
                double top = p00[k] + (p10[k] - p00[k]) * fu;
                double bottom = p01[k] + (p11[k] - p01[k]) * fu;
                s[k] = static_cast<int32_t>(top + (bottom - top) * fv) & 255;
            }
            const int32_t alpha = s[3];
            uint8_t* d = pixelAt(target, targetRow, x);

            if (brush < 1000) {
                // Here the amount is transparency. At amount 0 an opaque texel weighs (255 * 255)
                // >> 8 = 254, so the target keeps a little; at 100 the weight is 0, yet 200 still
                // becomes 199.
                int32_t w = (alpha * (255 - a)) >> 8;
                for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((d[k] * (255 - w) + s[k] * w) >> 8);
                d[3] = 255;
            } else if (brush < 2000) {
                int32_t r = a16;
                int32_t m0 = d[0], m1 = d[1], m2 = d[2];
                // The means start as the pixel itself because an empty box, as with radius 0,
                // leaves them alone. The box is read from the target being drawn, so pixels
                // already treated count and the order of the walk matters.
                AverageRect(target, x - r, yt - r, std::min(x + r, xEnd), std::min(yt + r, yBottomBox),
                            m0, m1, m2);
                const int32_t m[3] = {m0, m1, m2};
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((m[k] * alpha + d[k] * (255 - alpha)) >> 8);
            } else if (brush < 3000) {
                // Below amount byte 16 the block size would be 0 and the remainders below would
                // divide by zero.
                if (a16 == 0) continue;
                int32_t b = (3 * a16) / 2;
                // The block's top left corner, in frame lines: with a16 = 15, b is 22 and x = 50
                // reads column 44.
                int32_t xb = x - (x % b), yb = y - (y % b);
                const uint8_t* ref = pixelAt(target, Dh - 1 - yb / tm, xb);
                int32_t refBytes[3] = {ref[0], ref[1], ref[2]};
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((refBytes[k] * alpha + d[k] * (255 - alpha)) >> 8);
            } else if (brush < 4000) {
                int32_t k = 255 - ((alpha * a) >> 8);
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((d[c] * k) >> 8);
            } else if (brush < 5000) {
                for (int k = 0; k < 3; ++k) {
                    // The ceiling also lowers brighter values: 250 with a = 50 becomes 232 before
                    // blending.
                    int32_t t = std::min(d[k] + a, 232);
                    d[k] = static_cast<uint8_t>((d[k] * (255 - alpha) + t * alpha) >> 8);
                }
            } else if (brush < 6000) {
                int32_t lum = lumaOf(d);
                int32_t w = (alpha * a) >> 8;
                // Red is the low byte of the colour, while pixels store blue first, so the bytes
                // are taken in reverse.
                const int32_t tint[3] = {(tintColour >> 16) & 255, (tintColour >> 8) & 255, tintColour & 255};
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((((lum * tint[k]) >> 8) * w + d[k] * (255 - w)) >> 8);
            } else if (brush < 7000) {
                // The same as the tint without its colour. Brushes of 7000 and above match no
                // branch and leave the pixel alone.
                int32_t lum = lumaOf(d);
                int32_t w = (alpha * a) >> 8;
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((lum * w + d[k] * (255 - w)) >> 8);
            }
        }
    }
    return true;
}
