// The blur's box means with running sums: per column the sum over the box's
// rows, moved down as the rows advance, and along a row the sum of those
// columns, moved right as the pixels advance. Each target pixel is read
// about twice per row whatever the radius.
#pragma once

#include "imaging/raster.h"

#include <algorithm>
#include <cstdint>

// trunc(n / d) by one multiplication, for 0 <= n < 2^20 and 1 <= d <=
// MaxDivisor: with 2^l >= d and m = ceil(2^(20 + l) / d), n * m / 2^(20 + l)
// exceeds n / d by less than 1 / d, which never reaches the next integer.
class ExactQuotient {
public:
    static const uint32_t MaxDivisor = 4096;

    explicit ExactQuotient(uint32_t d = 1) {
        shift_ = 20;
        while ((1u << (shift_ - 20)) < d) ++shift_;
        multiplier_ = ((uint64_t(1) << shift_) + d - 1) / d;
    }

    uint32_t of(uint32_t n) const { return static_cast<uint32_t>((n * multiplier_) >> shift_); }

private:
    uint64_t multiplier_;
    uint32_t shift_;
};

// The blur's byte: the box mean m over the target byte d, by the sampled
// alpha.
inline uint8_t BlurByte(int32_t m, int32_t d, int32_t alpha) {
    return static_cast<uint8_t>((m * alpha + d * (255 - alpha)) >> 8);
}

// Blurs target pixel x (at d) of frame row y, target row yt, by `alpha`
// with the means of `box`, which then learns the pixel's new bytes.
template <typename Means>
inline void BlurPixel(Means& box, int32_t alpha, uint8_t* d, int32_t x, int32_t y, int32_t yt) {
    const int32_t before[3] = {d[0], d[1], d[2]};
    int32_t m[3] = {d[0], d[1], d[2]};
    box.mean(x, y, yt, m);
    for (int k = 0; k < 3; ++k) d[k] = BlurByte(m[k], d[k], alpha);
    box.changed(x, before, d);
}

// The box of pixel x in target row yt covers columns x - r .. min(x + r,
// xEnd) - 1 and rows yt - r .. min(yt + r, boxBottom) - 1, clamped into the
// target. The box is read from the target as it is being changed: rows
// enter the column sums before any of their pixels is treated (they lie at
// or below the current row), and each treated pixel of the current row
// corrects them. The sums are exact integers, so the means are those of
// AverageRect over the target as it is at each pixel.
class RunningBoxMeans {
public:
    // Columns the sums can hold: wider spans use the column-by-column means.
    static const int32_t MaxColumns = 2048;

    static bool Fits(int32_t radius, int32_t xStart, int32_t xEnd, int32_t width) {
        return Span(radius, xStart, xEnd, width) <= MaxColumns;
    }

    RunningBoxMeans(const Raster& target, int32_t radius, int32_t xStart, int32_t xEnd,
                    int32_t boxBottom)
        : top_(target.Row(target.Height() - 1)), stride_(target.RowBytes()), r_(radius),
          width_(target.Width()), height_(target.Height()), xEnd_(xEnd), boxBottom_(boxBottom),
          first_(std::min(std::max(xStart - radius, 0), width_)),
          end_(std::max(first_, std::min(xEnd, width_))), right_(std::min(xEnd, width_)) {}

    // m holds the pixel's own bytes and keeps them when the box is empty.
    void mean(int32_t x, int32_t y, int32_t yt, int32_t m[3]) {
        // Inside the row, after its left-hand neighbour: the box moves one
        // column right, whole, and keeps its area.
        if (x == nextX_ && y == frameRow_ && x - 1 - r_ >= 0 && x + r_ <= right_) {
            const int32_t* in = columns_ + 4 * (x + r_ - 1 - first_);
            const int32_t* out = columns_ + 4 * (x - 1 - r_ - first_);
            for (int k = 0; k < 3; ++k) {
                row_[k] += in[k] - out[k];
                m[k] = static_cast<int32_t>(quotient_.of(static_cast<uint32_t>(row_[k])));
            }
            hx0_ = x - r_;
            hx1_ = x + r_;
            nextX_ = x + 1;
            return;
        }
        if (y != frameRow_) startRow(y, yt);
        if (y1_ <= y0_) return;
        const int32_t x0 = std::min(std::max(x - r_, 0), width_);
        const int32_t x1 = std::min(std::min(x + r_, xEnd_), width_);
        if (x1 <= x0) {
            nextX_ = -1;
            return;
        }
        if (x != nextX_ || x0 > hx1_) {
            hx0_ = hx1_ = x0;
            row_[0] = row_[1] = row_[2] = 0;
        }
        for (; hx1_ < x1; ++hx1_) addColumn(hx1_, 1);
        for (; hx0_ < x0; ++hx0_) addColumn(hx0_, -1);
        nextX_ = x + 1;
        // A box is at most 30 x 30 pixels (the radius is the amount byte /
        // 16), so its sums stay below 2^20.
        const int32_t area = (x1 - x0) * (y1_ - y0_);
        if (area != area_) {
            area_ = area;
            quotient_ = ExactQuotient(static_cast<uint32_t>(area));
        }
        for (int k = 0; k < 3; ++k) m[k] = static_cast<int32_t>(quotient_.of(static_cast<uint32_t>(row_[k])));
    }

    // Blurs the n pixels from column x on (at d) of frame row y, target row
    // yt, by alpha[0 .. n - 1]: as BlurPixel on each in turn, with the
    // sums of a stretch of pixels whose boxes move one column right, whole,
    // kept out of memory.
    void blurRun(const int32_t* alpha, int32_t n, uint8_t* d, int32_t x, int32_t y, int32_t yt) {
        for (int32_t i = 0; i < n;) {
            const int32_t at = x + i;
            if (at == nextX_ && y == frameRow_ && at - 1 - r_ >= 0 && at + r_ <= right_) {
                const int32_t stop = std::min(n, i + (right_ - r_ - at) + 1);
                blurStretch(alpha + i, stop - i, d + 4 * i, at);
                i = stop;
                continue;
            }
            BlurPixel(*this, alpha[i], d + 4 * i, at, y, yt);
            ++i;
        }
    }

    // The treated pixel x of the current row went from `before` to `after`.
    void changed(int32_t x, const int32_t before[3], const uint8_t* after) {
        if (yt_ < y0_ || yt_ >= y1_ || x < first_ || x >= end_) return;
        int32_t* c = columns_ + 4 * (x - first_);
        const bool inRow = x >= hx0_ && x < hx1_ && nextX_ >= 0;
        for (int k = 0; k < 3; ++k) {
            const int32_t delta = after[k] - before[k];
            c[k] += delta;
            if (inRow) row_[k] += delta;
        }
    }

private:
    static int32_t Span(int32_t radius, int32_t xStart, int32_t xEnd, int32_t width) {
        const int32_t first = std::min(std::max(xStart - radius, 0), width);
        return std::max(0, std::min(xEnd, width) - first);
    }

    // The n pixels from column x on (at d), each the one after the last
    // mean's: its box is the last one moved one column right, of the same
    // area. The pixel's own column and the row's sum take its change when
    // its row lies in the boxes.
    void blurStretch(const int32_t* alpha, int32_t n, uint8_t* d, int32_t x) {
        const bool counts = yt_ >= y0_ && yt_ < y1_ && x >= first_ && x + n <= end_ && r_ >= 1;
        const ExactQuotient quotient = quotient_;
        int32_t sum[3] = {row_[0], row_[1], row_[2]};
        for (int32_t i = 0; i < n; ++i, d += 4) {
            const int32_t column = x + i - first_;
            const int32_t* in = columns_ + 4 * (column + r_ - 1);
            const int32_t* out = columns_ + 4 * (column - 1 - r_);
            int32_t* own = columns_ + 4 * column;
            for (int k = 0; k < 3; ++k) {
                sum[k] += in[k] - out[k];
                const int32_t before = d[k];
                const uint8_t after = BlurByte(static_cast<int32_t>(quotient.of(static_cast<uint32_t>(sum[k]))),
                                               before, alpha[i]);
                if (counts) {
                    own[k] += after - before;
                    sum[k] += after - before;
                }
                d[k] = after;
            }
        }
        for (int k = 0; k < 3; ++k) row_[k] = sum[k];
        const int32_t last = x + n - 1;
        hx0_ = last - r_;
        hx1_ = last + r_;
        nextX_ = last + 1;
    }

    void addColumn(int32_t x, int32_t sign) {
        const int32_t* c = columns_ + 4 * (x - first_);
        for (int k = 0; k < 3; ++k) row_[k] += sign * c[k];
    }

    // Adds (sign 1) or takes away (sign -1) target rows from .. to - 1.
    void addRows(int32_t from, int32_t to, int32_t sign) {
        const int32_t n = 4 * (end_ - first_);
        for (int32_t row = from; row < to; ++row) {
            const uint8_t* p = top_ - static_cast<intptr_t>(row) * stride_ + 4 * first_;
            // One loop per sign: each a plain vector loop, with no multiply.
            if (sign > 0)
                for (int32_t i = 0; i < n; ++i) columns_[i] += p[i];
            else
                for (int32_t i = 0; i < n; ++i) columns_[i] -= p[i];
        }
    }

    void startRow(int32_t y, int32_t yt) {
        frameRow_ = y;
        yt_ = yt;
        nextX_ = -1;
        y0_ = std::min(std::max(yt - r_, 0), height_);
        y1_ = std::min(std::min(yt + r_, boxBottom_), height_);
        if (y1_ <= y0_) return;
        // Both ends only move down: rows leave at the top, enter at the bottom.
        if (wy1_ <= y0_) {
            std::fill(columns_, columns_ + 4 * (end_ - first_), 0);
            wy0_ = wy1_ = y0_;
        }
        addRows(wy0_, y0_, -1);
        addRows(std::max(wy1_, y0_), y1_, 1);
        wy0_ = y0_;
        wy1_ = y1_;
    }

    const uint8_t* top_;  // the target's top row; rows below lie at lower addresses
    const int32_t stride_;
    const int32_t r_, width_, height_, xEnd_, boxBottom_;
    const int32_t first_, end_;  // the columns summed
    const int32_t right_;        // the boxes end at most here
    int32_t frameRow_ = -1, yt_ = 0, y0_ = 0, y1_ = 0;
    int32_t wy0_ = 0, wy1_ = 0;  // the rows the column sums hold
    int32_t nextX_ = -1, hx0_ = 0, hx1_ = 0;
    int32_t row_[3] = {0, 0, 0};
    int32_t area_ = 1;
    ExactQuotient quotient_;
    int32_t columns_[4 * MaxColumns];  // blue, green, red and alpha per column
};
