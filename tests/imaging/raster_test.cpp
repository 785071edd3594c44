/*
 * Exercises Raster through its public methods on pictures mostly small enough to check byte by
 * byte. A typical test fills a raster through Row, takes a snapshot of the pixel block, runs one
 * operation and compares the result with the snapshot or with values worked out in the test. Two
 * tests also use the avx host, one to make an allocation fail and one to read its memory counters.
 * The failure setting lives in the host and not in a raster, so it has to be switched off again
 * before later allocations.
 */
#include "host/avx/avx_host.h"
#include "imaging/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Runs to RowBytes, so the padding gets a pattern too. Row 1, byte 2 holds 31 + 14 + 1 = 46;
// neighbouring rows differ by 31, which makes a misplaced row show up.
void fillPattern(Raster& r) {
    for (int32_t y = 0; y < r.Height(); ++y) {
        uint8_t* row = r.Row(y);
        for (int32_t i = 0; i < r.RowBytes(); ++i) row[i] = static_cast<uint8_t>(y * 31 + i * 7 + 1);
    }
}

// Returns a copy, so a snapshot stays valid when the raster is changed or created anew afterwards.
std::vector<uint8_t> pixels(const Raster& r) {
    return std::vector<uint8_t>(r.Pixels(), r.Pixels() + r.PixelBytes());
}

TEST(Raster, CreateWritesHeaderAndGreyPalette) {
    Raster r(16, 16, 8);
    ASSERT_TRUE(r.Create(5, 3, 8));
    const BitmapInfoHeader* h = r.Header();
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, 5);
    EXPECT_EQ(h->biHeight, 3);
    EXPECT_EQ(h->biPlanes, 1);
    EXPECT_EQ(h->biBitCount, 8);
    EXPECT_EQ(h->biCompression, 0u);
    EXPECT_EQ(h->biXPelsPerMeter, 1600);
    EXPECT_EQ(h->biYPelsPerMeter, 1600);
    const uint8_t* palette = r.Palette();
    ASSERT_NE(palette, nullptr);
    // Entries are four bytes each: three equal colour bytes make a grey of the index, and the
    // fourth stays 0.
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(palette[4 * i], i);
        EXPECT_EQ(palette[4 * i + 1], i);
        EXPECT_EQ(palette[4 * i + 2], i);
        EXPECT_EQ(palette[4 * i + 3], 0);
    }
    // The same raster loses its palette when it goes from 8 to 24 bits; a stale pointer would fail
    // here.
    ASSERT_TRUE(r.Create(5, 3, 24));
    EXPECT_EQ(r.Palette(), nullptr);
}

TEST(Raster, RowBytesArePaddedToFour) {
    // Rows round up to a multiple of four bytes: 5 pixels of 16 bits take 10 bytes and become 12,
    // while 3 pixels of 32 bits are 12 already and gain nothing.
    struct Case { int32_t width, depth, rowBytes; } cases[] = {
        {3, 24, 12}, {1, 8, 4}, {4, 8, 4}, {5, 16, 12}, {3, 32, 12}, {7, 24, 24},
    };
    for (const Case& c : cases) {
        Raster r(c.width, 2, c.depth);
        EXPECT_EQ(r.RowBytes(), c.rowBytes) << c.width << "x" << c.depth;
    }
}

TEST(Raster, CreateWithSameShapeKeepsPixelsOtherwiseZeroes) {
    Raster r(640, 480, 32);
    fillPattern(r);
    std::vector<uint8_t> before = pixels(r);
    // Create with an unchanged shape does not clear, so a caller that needs a blank picture cannot
    // count on it for that.
    ASSERT_TRUE(r.Create(640, 480, 32));
    EXPECT_EQ(pixels(r), before);
    // One more row is enough to count as a new shape, and the new pixels start as zeroes.
    ASSERT_TRUE(r.Create(640, 481, 32));
    std::vector<uint8_t> after = pixels(r);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; }));
}

TEST(Raster, CreateRefusesBadSidesAndDepthsAndKeepsTheRaster) {
    Raster r(4, 4, 24);
    fillPattern(r);
    std::vector<uint8_t> before = pixels(r);
    struct Case { int32_t w, h, d; } cases[] = {
        {8193, 10, 32}, {0, 10, 32}, {10, 0, 32}, {-1, 10, 32}, {10, 8193, 24}, {10, 10, 15}, {10, 10, 1},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(r.Create(c.w, c.h, c.d)) << c.w << "x" << c.h << "x" << c.d;
        EXPECT_EQ(r.Width(), 4);
        EXPECT_EQ(r.Depth(), 24);
        // A refused shape must be turned down before the old pixels are given up, so they are
        // compared after each attempt.
        EXPECT_EQ(pixels(r), before);
    }
    // 8192 is the largest side accepted, one below the 8193 refused above.
    EXPECT_TRUE(r.Create(8192, 1, 8));
}

TEST(Raster, FailedAllocationLeavesAnEmptyRasterThatDoesNothing) {
    Raster r(4, 4, 32);
    // Zero makes the next host allocation fail; -1 switches the failure off, so the rasters made
    // further down succeed.
    avxHostFailAllocationsAfter(0);
    // Unlike a refused shape, a failed allocation costs the old 4 x 4 picture: the raster ends
    // with no header and zero sides.
    EXPECT_FALSE(r.Create(100, 100, 32));
    avxHostFailAllocationsAfter(-1);
    EXPECT_EQ(r.Header(), nullptr);
    EXPECT_EQ(r.Width(), 0);
    EXPECT_EQ(r.Height(), 0);
    EXPECT_EQ(r.Row(0), nullptr);
    EXPECT_FALSE(r.FlipVertical());
    EXPECT_FALSE(r.SetAlpha(1));
    EXPECT_FALSE(r.SetEdgeAlpha(1));
    // These calls return nothing to check; the test is that they come back without touching pixels
    // that are not there.
    r.MakeVideoSafe();
    r.FeatherAlpha();
    uint8_t row[16] = {};
    r.WriteRow(0, row);
    r.ReadRow(0, row, sizeof row);
    Raster other(4, 4, 32);
    EXPECT_FALSE(r.CopyPixelsTo(&other, true));
    EXPECT_FALSE(r.ScaleInto(&other, 0, 0));
    EXPECT_TRUE(r.Create(2, 2, 32));
}

TEST(Raster, PixelBlocksComeFromTheHostAndGoBack) {
    avxHostMemoryStats before, during, after;
    avxHostGetMemoryStats(&before);
    {
        // The inner scope destroys the raster before the last reading of the counters.
        Raster r(100, 50, 24);
        avxHostGetMemoryStats(&during);
        EXPECT_EQ(during.liveBlocks, before.liveBlocks + 1);
        // 100 pixels of 3 bytes make 300, already a multiple of four; 50 such rows and four spare
        // bytes come to 15004.
        EXPECT_EQ(during.liveBytes, before.liveBytes + 50u * 300u + 4u);
    }
    avxHostGetMemoryStats(&after);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
}

TEST(Raster, CopyPixelsToRecreatesAndCopies) {
    Raster source(7, 5, 24), dest(16, 16, 8);
    fillPattern(source);
    // The destination starts with another size and depth, and has to take on the source's before
    // the copy.
    ASSERT_TRUE(source.CopyPixelsTo(&dest, true));
    EXPECT_EQ(dest.Width(), 7);
    EXPECT_EQ(dest.Depth(), 24);
    EXPECT_EQ(pixels(dest), pixels(source));
    EXPECT_FALSE(source.CopyPixelsTo(nullptr, true));
}

TEST(Raster, ScaleIntoEqualShapeCopiesExactly) {
    Raster source(9, 6, 32), dest(9, 6, 32);
    fillPattern(source);
    ASSERT_TRUE(source.ScaleInto(&dest, 0x123456, 0));
    EXPECT_EQ(pixels(dest), pixels(source));
}

TEST(Raster, ScaleIntoBorderIsTransparentBorderColour) {
    Raster source(4, 4, 32), dest(6, 6, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = source.Row(y) + 4 * x;
            p[0] = 10; p[1] = 20; p[2] = 30; p[3] = 200;
        }
    // A border of 1 leaves 4 x 4 inside, so the source is not resized. The colour has red in its
    // low byte, while pixels are stored blue, green, red, alpha, so 0x0000FF shows up as 255 in
    // byte 2.
    ASSERT_TRUE(source.ScaleInto(&dest, 0x0000FF, 1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* p = dest.Row(y) + 4 * x;
            bool edge = x == 0 || y == 0 || x == 5 || y == 5;
            if (edge) {
                EXPECT_EQ(p[0], 0); EXPECT_EQ(p[1], 0); EXPECT_EQ(p[2], 255); EXPECT_EQ(p[3], 0);
            } else {
                EXPECT_EQ(p[0], 10); EXPECT_EQ(p[1], 20); EXPECT_EQ(p[2], 30); EXPECT_EQ(p[3], 200);
            }
        }
}

TEST(Raster, ScaleIntoRepeatsNearestPixels) {
    Raster source(2, 2, 24), dest(4, 4, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = source.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(10 * (2 * y + x) + 1); p[1] = 0; p[2] = 0;
        }
    // Each source pixel covers 2 x 2: destination column 3, row 1 takes source column 1, row 0,
    // whose blue is 11.
    ASSERT_TRUE(source.ScaleInto(&dest, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.Row(y)[3 * x], 10 * (2 * (y / 2) + x / 2) + 1) << x << "," << y;
}

TEST(Raster, ScaleIntoConvertsDepths) {
    // 16-bit 5-5-5 source word: red 31, green 0, blue 16.
    Raster source(1, 1, 16), dest(1, 1, 32);
    uint16_t word = (31 << 10) | 16;
    source.Row(0)[0] = static_cast<uint8_t>(word);
    source.Row(0)[1] = static_cast<uint8_t>(word >> 8);
    ASSERT_TRUE(source.ScaleInto(&dest, 0, 0));
    const uint8_t* p = dest.Row(0);
    // Channels are shifted into place without masking off the neighbour's bits. The word is 31760,
    // giving blue 128, green 4 and red 248; the 4 is blue's top bit, although the source has no
    // green.
    EXPECT_EQ(p[0], (word * 8) & 255);
    EXPECT_EQ(p[1], (word / 4) & 255);
    EXPECT_EQ(p[2], (word / 128) & 255);
    EXPECT_EQ(p[3], 0);

    // 8-bit source through its palette into 16 bits.
    Raster grey(1, 1, 8), packed(1, 1, 16);
    grey.Row(0)[0] = 200;
    ASSERT_TRUE(grey.ScaleInto(&packed, 0, 0));
    uint16_t out = packed.Row(0)[0] | (packed.Row(0)[1] << 8);
    // Each channel keeps its top five bits: 200 becomes 25, packed as 25 + 800 + 25600 = 26425.
    EXPECT_EQ(out, ((200 & 0xF8) >> 3) | ((200 & 0xF8) << 2) | ((200 & 0xF8) << 7));
}

TEST(Raster, FlipVerticalAndSwapRedBlue) {
    Raster r(3, 3, 24);
    fillPattern(r);
    std::vector<uint8_t> row0(r.Row(0), r.Row(0) + r.RowBytes());
    std::vector<uint8_t> row2(r.Row(2), r.Row(2) + r.RowBytes());
    ASSERT_TRUE(r.FlipVertical());
    EXPECT_EQ(std::vector<uint8_t>(r.Row(0), r.Row(0) + r.RowBytes()), row2);
    EXPECT_EQ(std::vector<uint8_t>(r.Row(2), r.Row(2) + r.RowBytes()), row0);

    // Bytes 3 and 5 are blue and red of the second pixel. Three pixels take 9 bytes, so byte 9 is
    // padding, which the swap must leave alone.
    uint8_t b = r.Row(1)[3], red = r.Row(1)[5], pad = r.Row(1)[9];
    ASSERT_TRUE(r.SwapRedBlue());
    EXPECT_EQ(r.Row(1)[3], red);
    EXPECT_EQ(r.Row(1)[5], b);
    EXPECT_EQ(r.Row(1)[9], pad);

    Raster grey(3, 3, 8);
    fillPattern(grey);
    std::vector<uint8_t> before = pixels(grey);
    grey.SwapRedBlue();
    EXPECT_EQ(pixels(grey), before);
}

TEST(Raster, AlphaOperationsOnlyOn32Bits) {
    Raster r(4, 3, 32);
    ASSERT_TRUE(r.SetAlpha(255));
    ASSERT_TRUE(r.SetEdgeAlpha(0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            bool edge = y == 0 || y == 2 || x == 0 || x == 3;
            EXPECT_EQ(r.Row(y)[4 * x + 3], edge ? 0 : 255);
        }
    // With a single row, top and bottom edge coincide and every pixel is edge.
    Raster oneRow(5, 1, 32);
    oneRow.SetAlpha(9);
    oneRow.SetEdgeAlpha(0);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(oneRow.Row(0)[4 * x + 3], 0);
    Raster rgb(4, 4, 24);
    EXPECT_FALSE(rgb.SetAlpha(1));
    EXPECT_FALSE(rgb.SetEdgeAlpha(1));
}

TEST(Raster, MakeVideoSafeSqueezesOnlyWhenSomethingIsOutside) {
    Raster inside(2, 2, 32);
    // These bytes run from 18 to 228, all inside the range that needs no squeeze.
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 8; ++i) inside.Row(y)[i] = static_cast<uint8_t>(18 + (i * 30) % 217);
    inside.Row(0)[3] = 255;  // alpha is not a colour byte
    std::vector<uint8_t> before = pixels(inside);
    inside.MakeVideoSafe();
    EXPECT_EQ(pixels(inside), before);

    Raster r(3, 1, 24);
    uint8_t values[9] = {255, 0, 128, 18, 234, 100, 50, 60, 70};
    std::memcpy(r.Row(0), values, 9);
    r.MakeVideoSafe();
    // One squeeze applies to the whole picture, so values already inside move too: 100 becomes
    // 10148 / 100 = 101.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.Row(0)[i], (86 * values[i] + 1548) / 100) << i;
    EXPECT_EQ(r.Row(0)[0], 234);
    EXPECT_EQ(r.Row(0)[1], 15);
    EXPECT_EQ(r.Row(0)[2], 125);
}

TEST(Raster, FeatherAlphaSoftensTheEdgeWithoutGrowing) {
    Raster r(7, 7, 32);
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x) r.Row(y)[4 * x + 3] = 255;
    r.FeatherAlpha();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            uint8_t a = r.Row(y)[4 * x + 3];
            bool block = y >= 2 && y <= 4 && x >= 2 && x <= 4;
            // A plain blur would give the pixel at 1,1 an alpha of 255 / 16 = 15; pixels outside
            // the block must stay at 0.
            if (!block) {
                EXPECT_EQ(a, 0) << x << "," << y;
            }
        }
    // The first centre sees untouched neighbours: (0+0+0 + 0+4*255+2*255 + 0+2*255+255)/16.
    EXPECT_EQ(r.Row(2)[4 * 2 + 3], (4 * 255 + 2 * 255 + 2 * 255 + 255) / 16);
    // Later pixels may see neighbours already softened, so only a drop below 255 is asked of them.
    EXPECT_LT(r.Row(2)[4 * 3 + 3], 255);
    EXPECT_LT(r.Row(4)[4 * 4 + 3], 255);
}

}  // namespace
