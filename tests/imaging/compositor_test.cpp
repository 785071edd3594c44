#include "imaging/compositor.h"

#include "imaging/compositor_box_means.h"

#include "host/avx/avx_host.h"
#include "tests/imaging/compose_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Pixel (column, row from the top) of a 32-bit raster.
uint8_t* at(const Raster& r, int32_t x, int32_t yFromTop) {
    return r.Row(r.Height() - 1 - yFromTop) + 4 * x;
}

void fill(Raster& r, uint8_t b, uint8_t g, uint8_t rd, uint8_t a) {
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) {
            uint8_t* p = at(r, x, y);
            p[0] = b;
            p[1] = g;
            p[2] = rd;
            p[3] = a;
        }
}

// Every pixel different, colour bytes from position, the given alpha.
void fillPattern(Raster& r, uint8_t alpha, uint32_t seed) {
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) {
            uint8_t* p = at(r, x, y);
            p[0] = static_cast<uint8_t>(x * 7 + y * 3 + seed);
            p[1] = static_cast<uint8_t>(x * 5 + y * 11 + seed * 3);
            p[2] = static_cast<uint8_t>(x + y * 13 + seed * 7);
            p[3] = alpha;
        }
}

std::vector<uint8_t> bytesOf(const Raster& r) {
    return std::vector<uint8_t>(r.Pixels(), r.Pixels() + r.PixelBytes());
}

KeyFrame placed(float x, float y, float w, float h, float rotation = 0, float amount = 0) {
    KeyFrame k;
    std::memset(&k, 0, sizeof k);
    k.centreX = x;
    k.centreY = y;
    k.width = w;
    k.height = h;
    k.rotation = rotation;
    k.amount = amount;
    return k;
}

// Rows (from the top) in which any pixel differs from `before`.
std::vector<int32_t> changedRows(const Raster& r, const std::vector<uint8_t>& before) {
    std::vector<int32_t> rows;
    const int32_t stride = r.RowBytes();
    for (int32_t y = 0; y < r.Height(); ++y) {
        int32_t row = r.Height() - 1 - y;
        if (std::memcmp(r.Pixels() + row * stride, before.data() + row * stride, stride) != 0)
            rows.push_back(y);
    }
    return rows;
}

struct Box {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int32_t count = 0;
};

Box changedBox(const Raster& r, const std::vector<uint8_t>& before) {
    Box b;
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t x = 0; x < r.Width(); ++x) {
            size_t offset = at(r, x, y) - r.Pixels();
            if (std::memcmp(r.Pixels() + offset, before.data() + offset, 4) == 0) continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
            b.count++;
        }
    return b;
}

TEST(ComposePicture, OpaquePictureLandsOnItsCoveredPixels) {
    Raster picture(100, 100, 32), target(640, 480, 32);
    fillPattern(picture, 255, 1);
    fillPattern(target, 77, 9);
    const std::vector<uint8_t> before = bytesOf(target);
    ASSERT_TRUE(ComposePicture(picture, target, placed(320, 240, 100, 100), BrushNormal, 255,
                               FieldWholeFrame, 640, 480));
    Box box = changedBox(target, before);
    EXPECT_EQ(box.left, 270);
    EXPECT_EQ(box.right, 368);
    EXPECT_EQ(box.top, 190);
    EXPECT_EQ(box.bottom, 288);
    EXPECT_EQ(box.count, 99 * 99);
    for (int32_t i = 0; i < 99; i += 7)
        for (int32_t j = 0; j < 99; j += 5) {
            const uint8_t* s = at(picture, j + 1, i);
            const size_t offset = at(target, 270 + j, 190 + i) - target.Pixels();
            const uint8_t* d = target.Pixels() + offset;
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(d[k], (before[offset + k] + 254 * s[k]) >> 8) << i << "," << j;
            ASSERT_EQ(d[3], 255);
        }
}

TEST(ComposePicture, AmountIsTheTransparencyOfANormalPicture) {
    Raster picture(100, 100, 32), target(640, 480, 32);
    fillPattern(picture, 255, 2);
    fillPattern(target, 10, 4);
    std::vector<uint8_t> before = bytesOf(target);
    ComposePicture(picture, target, placed(320, 240, 100, 100, 0, 100), BrushNormal, 0, 0, 640, 480);
    for (int32_t y = 190; y <= 288; y += 3)
        for (int32_t x = 270; x <= 368; x += 3) {
            size_t offset = at(target, x, y) - target.Pixels();
            for (int k = 0; k < 3; ++k) ASSERT_EQ(target.Pixels()[offset + k], (before[offset + k] * 255) >> 8);
            ASSERT_EQ(target.Pixels()[offset + 3], 255);
        }

    // 50 % is amount byte 127: w = (255 * 128) >> 8 = 127.
    fillPattern(target, 10, 4);
    before = bytesOf(target);
    ComposePicture(picture, target, placed(320, 240, 100, 100, 0, 50), BrushNormal, 0, 0, 640, 480);
    size_t offset = at(target, 300, 200) - target.Pixels();
    const uint8_t* s = at(picture, 31, 10);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(target.Pixels()[offset + k], (before[offset + k] * 128 + s[k] * 127) >> 8);
}

TEST(ComposePicture, FieldCodesChooseTheRows) {
    struct Case {
        int32_t code;
        int32_t targetHeight;
        int32_t firstRow, rowGap;
    };
    // A picture reaching well past the stage on every side.
    const Case cases[] = {
        {FieldWholeFrame, 480, 0, 1},
        {FieldOddRows, 480, 1, 2},
        {FieldEvenRows, 480, 0, 2},
        {FieldOddRowsOfField, 240, 0, 1},
        {FieldEvenRowsOfField, 240, 0, 1},
    };
    Raster picture(64, 48, 32);
    fill(picture, 0, 0, 0, 255);
    for (const Case& c : cases) {
        Raster target(640, c.targetHeight, 32);
        fill(target, 200, 200, 200, 0);
        const std::vector<uint8_t> before = bytesOf(target);
        ComposePicture(picture, target, placed(320, 240, 700, 560, 0, 100), BrushNormal, 0, c.code,
                       640, 480);
        std::vector<int32_t> rows = changedRows(target, before);
        std::vector<int32_t> expected;
        for (int32_t y = c.firstRow; y < c.targetHeight; y += c.rowGap) expected.push_back(y);
        EXPECT_EQ(rows, expected) << "field code " << c.code;
        // Each drawn pixel was treated once: 200 * 255 >> 8 = 199, twice would give 198.
        for (int32_t y : rows) EXPECT_EQ(at(target, 100, y)[0], 199) << c.code;
    }
}

TEST(ComposePicture, HalfHeightFieldsSampleTheirOwnFrameRows) {
    // A picture whose rows are all different: the odd and the even field
    // of the same frame show different picture rows.
    Raster picture(64, 480, 32);
    fillPattern(picture, 255, 5);
    Raster odd(640, 240, 32), even(640, 240, 32), whole(640, 480, 32);
    fill(odd, 0, 0, 0, 0);
    fill(even, 0, 0, 0, 0);
    fill(whole, 0, 0, 0, 0);
    const KeyFrame state = placed(320, 240, 640, 480);
    ComposePicture(picture, odd, state, BrushNormal, 0, FieldOddRowsOfField, 640, 480);
    ComposePicture(picture, even, state, BrushNormal, 0, FieldEvenRowsOfField, 640, 480);
    ComposePicture(picture, whole, state, BrushNormal, 0, FieldWholeFrame, 640, 480);
    for (int32_t y = 10; y < 230; y += 17) {
        EXPECT_EQ(std::memcmp(at(odd, 200, y), at(whole, 200, 2 * y + 1), 4), 0) << y;
        EXPECT_EQ(std::memcmp(at(even, 200, y), at(whole, 200, 2 * y), 4), 0) << y;
    }
}

TEST(ComposePicture, RotationNinetyPutsTheRightEdgeAtTheBottom) {
    Raster picture(100, 100, 32), target(640, 480, 32);
    fill(picture, 255, 0, 0, 255);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 80; x < 100; ++x) at(picture, x, y)[0] = 0, at(picture, x, y)[2] = 255;
    fill(target, 0, 0, 0, 0);
    ComposePicture(picture, target, placed(320, 240, 100, 100, 90), BrushNormal, 0, 0, 640, 480);
    // Red (the right edge) near the bottom of the covered area, blue above.
    EXPECT_GT(at(target, 320, 285)[2], 200);
    EXPECT_EQ(at(target, 320, 285)[0], 0);
    EXPECT_GT(at(target, 320, 200)[0], 200);
    EXPECT_EQ(at(target, 320, 200)[2], 0);
    EXPECT_GT(at(target, 280, 240)[0], 200);
    EXPECT_GT(at(target, 360, 240)[0], 200);
}

TEST(ComposePicture, BrushesOnAKnownTarget) {
    struct Case {
        const char* name;
        int32_t brush;
        float amount;
        uint8_t before;
        int32_t tint;
        uint8_t after[3];  // blue, green, red
    };
    // Opaque picture (alpha 255 everywhere), target of one grey value.
    const int32_t tintColour = 0x0040A0F0;  // red F0, green A0, blue 40
    const Case cases[] = {
        // a = 50: 250 rises to the ceiling 232 and blends to 231; 100 becomes 149.
        {"lighten ceiling", BrushLighten, 19.6f, 250, 0, {231, 231, 231}},
        {"lighten", BrushLighten, 19.6f, 100, 0, {149, 149, 149}},
        // Darken at a = 255: k = 255 - 254 = 1.
        {"darken", BrushDarken, 100, 200, 0, {0, 0, 0}},
        // White has luminance 254; w = 254.
        {"tint on white", BrushTint, 100, 255, tintColour,
         {static_cast<uint8_t>((((254 * 0x40) >> 8) * 254 + 255) >> 8),
          static_cast<uint8_t>((((254 * 0xA0) >> 8) * 254 + 255) >> 8),
          static_cast<uint8_t>((((254 * 0xF0) >> 8) * 254 + 255) >> 8)}},
        {"no colour on white", BrushNoColour, 100, 255, 0,
         {(254 * 254 + 255) >> 8, (254 * 254 + 255) >> 8, (254 * 254 + 255) >> 8}},
        // Amount 6 % is byte 15: no pixelate blocks. 7 % is 18: blocks of one pixel.
        {"pixelate below 16", BrushPixelate, 6, 180, 0, {180, 180, 180}},
        {"pixelate of one", BrushPixelate, 7, 180, 0, {179, 179, 179}},
        {"brush 7000", 7000, 50, 180, 0, {180, 180, 180}},
        {"brush beyond", 123456, 50, 180, 0, {180, 180, 180}},
    };
    Raster picture(50, 50, 32), target(200, 200, 32);
    fill(picture, 30, 60, 90, 255);
    for (const Case& c : cases) {
        fill(target, c.before, c.before, c.before, 7);
        ComposePicture(picture, target, placed(100, 100, 50, 50, 0, c.amount), c.brush, c.tint, 0,
                       200, 200);
        const uint8_t* d = at(target, 100, 100);
        EXPECT_EQ(d[0], c.after[0]) << c.name;
        EXPECT_EQ(d[1], c.after[1]) << c.name;
        EXPECT_EQ(d[2], c.after[2]) << c.name;
        EXPECT_EQ(d[3], 7) << c.name;
        // Outside the covered area nothing moves.
        EXPECT_EQ(at(target, 10, 10)[0], c.before) << c.name;
    }
}

TEST(ComposePicture, PicturesOutsideTheTargetDrawNothing) {
    Raster picture(40, 40, 32), target(320, 240, 32);
    fillPattern(picture, 255, 3);
    fillPattern(target, 128, 8);
    const std::vector<uint8_t> before = bytesOf(target);
    const KeyFrame states[] = {
        placed(-30, 120, 40, 40), placed(360, 120, 40, 40), placed(160, -30, 40, 40),
        placed(160, 280, 40, 40), placed(-100, -100, 40, 40, 45), placed(5000, 5000, 40, 40),
    };
    for (const KeyFrame& s : states) {
        EXPECT_TRUE(ComposePicture(picture, target, s, BrushNormal, 0, 0, 320, 240));
        EXPECT_EQ(bytesOf(target), before) << s.centreX << "," << s.centreY;
    }
}

TEST(ComposePicture, RastersWithoutHeaderOrNot32BitAreRefused) {
    Raster picture(40, 40, 32), target(320, 240, 32), grey(40, 40, 8);
    fill(picture, 1, 2, 3, 255);
    const KeyFrame s = placed(160, 120, 40, 40);
    EXPECT_TRUE(ComposePicture(picture, target, s, BrushNormal, 0, 0, 320, 240));
    EXPECT_FALSE(ComposePicture(grey, target, s, BrushNormal, 0, 0, 320, 240));
    Raster grey8(320, 240, 8);
    const std::vector<uint8_t> before = bytesOf(grey8);
    EXPECT_FALSE(ComposePicture(picture, grey8, s, BrushNormal, 0, 0, 320, 240));
    EXPECT_EQ(bytesOf(grey8), before);
    // A raster whose first Create failed has no header.
    avxHostFailAllocationsAfter(0);
    Raster none(16, 16, 32);
    avxHostFailAllocationsAfter(-1);
    ASSERT_EQ(none.Header(), nullptr);
    EXPECT_FALSE(ComposePicture(none, target, s, BrushNormal, 0, 0, 320, 240));
    EXPECT_FALSE(ComposePicture(picture, none, s, BrushNormal, 0, 0, 320, 240));
}

TEST(AverageRect, MeansClampsAndLeavesEmptyBoxesAlone) {
    Raster r(4, 3, 32);
    fillPattern(r, 0, 0);
    int32_t b = -1, g = -1, red = -1;
    AverageRect(r, 1, 0, 3, 2, b, g, red);
    int32_t sum = 0;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 1; x < 3; ++x) sum += at(r, x, y)[0];
    EXPECT_EQ(b, sum / 4);
    // x0 and y0 are clamped into the raster.
    int32_t b2 = -1, g2 = -1, r2 = -1;
    AverageRect(r, -5, -5, 1, 1, b2, g2, r2);
    EXPECT_EQ(b2, at(r, 0, 0)[0]);
    EXPECT_EQ(r2, at(r, 0, 0)[2]);
    int32_t b3 = -1, g3 = -2, r3 = -3;
    AverageRect(r, 2, 1, 2, 3, b3, g3, r3);
    AverageRect(r, 3, 2, 1, 1, b3, g3, r3);
    EXPECT_EQ(b3, -1);
    EXPECT_EQ(g3, -2);
    EXPECT_EQ(r3, -3);
}

// The product's form against the plain reference, over random pictures,
// targets, states, brushes, field codes and stages.
TEST(ComposePicture, FastFormMatchesTheReferenceByteForByte) {
    std::mt19937 rng(20261221);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    const int32_t codes[] = {0, 10, 11, 110, 111};
    const int32_t brushes[] = {0, -5, 999, 1000, 1500, 2000, 2999, 3000, 4000, 5000, 6000, 6999, 7000};
    int changed = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        Raster picture(pick(1, 90), pick(1, 90), 32);
        Raster a(pick(1, 160), pick(1, 120), 32), b(16, 16, 8);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t i = 0; i < picture.RowBytes(); ++i) picture.Row(y)[i] = static_cast<uint8_t>(rng());
        // Some pictures with transparent areas and hard edges.
        if (trial % 3 == 0)
            for (int32_t y = 0; y < picture.Height(); ++y)
                for (int32_t x = 0; x < picture.Width(); ++x)
                    picture.Row(y)[4 * x + 3] = (x + y) % 5 < 2 ? 0 : 255;
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t i = 0; i < a.RowBytes(); ++i) a.Row(y)[i] = static_cast<uint8_t>(rng());
        ASSERT_TRUE(b.Create(a.Width(), a.Height(), 32));
        a.CopyPixelsTo(&b, false);
        const std::vector<uint8_t> before = bytesOf(a);

        const int32_t sw = pick(1, 200), sh = pick(1, 150);
        KeyFrame s = placed(static_cast<float>(uniform(-0.5 * sw, 1.5 * sw)),
                            static_cast<float>(uniform(-0.5 * sh, 1.5 * sh)),
                            static_cast<float>(uniform(-2.5 * sw, 2.5 * sw)),
                            static_cast<float>(uniform(-2.5 * sh, 2.5 * sh)),
                            static_cast<float>(trial % 4 == 0 ? 90 * pick(-4, 4) : uniform(-720, 720)),
                            static_cast<float>(trial % 5 == 0 ? pick(0, 100) : uniform(-10, 110)));
        if (trial % 7 == 0) s.width = static_cast<float>(uniform(0.01, 3));
        if (trial % 11 == 0) s.height = static_cast<float>(uniform(0.01, 3));
        const int32_t brush = brushes[trial % 13];
        const int32_t tint = static_cast<int32_t>(rng());
        const int32_t code = codes[pick(0, 4)];
        const bool r1 = ComposePicture(picture, a, s, brush, tint, code, sw, sh);
        const bool r2 = ComposePictureReference(picture, b, s, brush, tint, code, sw, sh);
        ASSERT_EQ(r1, r2);
        if (bytesOf(a) != before) changed++;
        ASSERT_EQ(bytesOf(a), bytesOf(b))
            << "trial " << trial << " brush " << brush << " code " << code << " state "
            << s.centreX << "," << s.centreY << " " << s.width << "x" << s.height << " rot "
            << s.rotation << " amount " << s.amount;
    }
    // Most trials draw something: the comparison is not between untouched targets.
    EXPECT_GT(changed, 600);
}

// Pictures whose alpha is even over wide areas (opaque, transparent, one
// middle value, blocks of those, slanted stripes whose edges part a texel
// from its lower neighbour alone, beside a per-pixel alpha): where a sample's
// four alphas are equal its alpha needs no arithmetic, and groups of pixels
// with and without equal alphas meet at the blocks' edges. Every brush,
// sizes about the picture's own (neighbours side by side) and others.
TEST(ComposePicture, EvenAlphaAreasMatchTheReference) {
    enum Layout { Opaque, Transparent, Middle, Blocks, Stripes, HalfRandom };
    const Layout layouts[] = {Opaque, Transparent, Middle, Blocks, Stripes, HalfRandom};
    const int32_t brushes[] = {BrushNormal, BrushBlur, BrushPixelate, BrushDarken,
                               BrushLighten, BrushTint, BrushNoColour};
    std::mt19937 rng(3117);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int changed = 0;
    for (Layout layout : layouts) {
        Raster picture(64, 48, 32);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x) {
                uint8_t* p = picture.Row(y) + 4 * x;
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(rng());
                const uint8_t levels[3] = {255, 0, 77};
                switch (layout) {
                case Opaque: p[3] = 255; break;
                case Transparent: p[3] = 0; break;
                case Middle: p[3] = 128; break;
                case Blocks: p[3] = levels[(x / 13 + y / 11) % 3]; break;
                case Stripes: p[3] = levels[((2 * x + y) / 3) % 2]; break;
                case HalfRandom: p[3] = x < 29 ? 255 : static_cast<uint8_t>(rng()); break;
                }
            }
        for (int32_t trial = 0; trial < 28; ++trial) {
            Raster a(160, 120, 32), b(160, 120, 32);
            for (int32_t y = 0; y < a.Height(); ++y)
                for (int32_t i = 0; i < a.RowBytes(); ++i) a.Row(y)[i] = static_cast<uint8_t>(rng());
            a.CopyPixelsTo(&b, false);
            const std::vector<uint8_t> before = bytesOf(a);
            // Half the trials at the picture's own size, turned; the others
            // scaled up or down.
            const float scale = trial % 2 == 0 ? 1 : uniform(0.3f, 3);
            const KeyFrame s = placed(uniform(40, 120), uniform(30, 90), 64 * scale, 48 * scale,
                                      uniform(-180, 180), trial % 3 == 0 ? 0 : uniform(0, 100));
            const int32_t brush = brushes[trial % 7];
            ComposePicture(picture, a, s, brush, 0x3080F0, FieldWholeFrame, 160, 120);
            ComposePictureReference(picture, b, s, brush, 0x3080F0, FieldWholeFrame, 160, 120);
            if (bytesOf(a) != before) changed++;
            ASSERT_EQ(bytesOf(a), bytesOf(b)) << "layout " << layout << " trial " << trial;
        }
    }
    // Nearly every trial draws something.
    EXPECT_GT(changed, 150);
}

// Placements at the walk's limits, every brush and field code each: thin and
// tiny pictures, pictures far larger than the target, turns a hair away from
// a right angle (a row then crosses the picture in very few pixels), and
// pictures hanging off each side. Rows clip the walk to where the samples
// fall inside the picture; none of this may move a byte.
TEST(ComposePicture, LimitPlacementsMatchTheReference) {
    struct Case {
        int32_t pw, ph, dw, dh;
        float x, y, w, h, rotation;
    };
    const Case cases[] = {
        {200, 150, 720, 486, 360, 243, 200, 150, 15},
        {200, 150, 720, 486, 360, 243, 200, 150, 89.99f},
        {200, 150, 720, 486, 360, 243, 200, 150, -89.99f},
        {200, 150, 720, 486, 360, 243, 200, 150, 90.01f},
        {200, 150, 720, 486, 360, 243, 200, 150, 179.99f},
        {200, 150, 720, 486, 360, 243, 200, 150, 0.01f},
        {200, 150, 720, 486, 360, 243, 200, 150, 45},
        {90, 60, 720, 486, 360, 243, 0.6f, 300, 30},   // thinner than a pixel
        {90, 60, 720, 486, 360, 243, 500, 0.4f, -60},
        {1, 1, 160, 120, 80, 60, 50, 40, 10},           // one texel
        {1, 40, 160, 120, 80, 60, 30, 90, 89.99f},
        {40, 1, 160, 120, 80, 60, 90, 30, 0.01f},
        {300, 200, 160, 120, 80, 60, 2000, 1500, 33},   // far beyond the target
        {300, 200, 160, 120, 80, 60, -900, 700, 181},   // mirrored
        {64, 48, 160, 120, -20, 60, 90, 70, 20},        // off the left
        {64, 48, 160, 120, 170, 60, 90, 70, -20},       // off the right
        {64, 48, 160, 120, 80, -25, 90, 70, 70},        // off the top
        {64, 48, 160, 120, 80, 140, 90, 70, -110},      // off the bottom
        {64, 48, 160, 120, 0.5f, 0.5f, 300, 250, 5},    // centre on a corner
        {64, 48, 160, 120, 80, 60, 7, 5, 37},           // a few pixels
        {64, 48, 160, 120, 80, 60, 64, 48, 0},          // one to one
        {64, 48, 160, 120, 80.5f, 60.5f, 63.5f, 48.5f, 0},
    };
    const int32_t brushes[] = {BrushNormal, BrushBlur, BrushPixelate, BrushDarken,
                               BrushLighten, BrushTint, BrushNoColour};
    const int32_t codes[] = {0, 10, 11, 110, 111};
    const float amounts[] = {0, 50, 100};
    std::mt19937 rng(89);
    int changed = 0, index = 0;
    for (const Case& c : cases) {
        Raster picture(c.pw, c.ph, 32);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t i = 0; i < picture.RowBytes(); ++i)
                picture.Row(y)[i] = static_cast<uint8_t>(rng());
        for (int32_t brush : brushes)
            for (int32_t code : codes) {
                const int32_t dh = code >= 110 ? c.dh / 2 : c.dh;
                Raster a(c.dw, dh, 32), b(c.dw, dh, 32);
                for (int32_t y = 0; y < a.Height(); ++y)
                    for (int32_t i = 0; i < a.RowBytes(); ++i)
                        a.Row(y)[i] = static_cast<uint8_t>(rng());
                a.CopyPixelsTo(&b, false);
                const std::vector<uint8_t> before = bytesOf(a);
                const KeyFrame s = placed(c.x, c.y, c.w, c.h, c.rotation, amounts[index++ % 3]);
                ComposePicture(picture, a, s, brush, 0x3080F0, code, c.dw, c.dh);
                ComposePictureReference(picture, b, s, brush, 0x3080F0, code, c.dw, c.dh);
                if (bytesOf(a) != before) changed++;
                ASSERT_EQ(bytesOf(a), bytesOf(b))
                    << "case " << (&c - cases) << " brush " << brush << " code " << code;
            }
    }
    EXPECT_GT(changed, 500);
}

// The blur's means by multiplication: every sum a box can hold (up to 255
// per pixel of boxes up to 30 x 30), and the ends of the whole range.
TEST(ExactQuotient, IsTheIntegerQuotient) {
    for (uint32_t d = 1; d <= 900; ++d) {
        const ExactQuotient q(d);
        for (uint32_t n = 0; n <= 255 * d; ++n)
            if (q.of(n) != n / d) FAIL() << n << " / " << d << " gives " << q.of(n);
    }
    const uint32_t top = (1u << 20) - 1;
    for (uint32_t d : {1u, 2u, 3u, 7u, 901u, 2047u, 2049u, 4095u, ExactQuotient::MaxDivisor}) {
        const ExactQuotient q(d);
        for (uint32_t n : {0u, d - 1, d, top - d, top - 1, top}) EXPECT_EQ(q.of(n), n / d) << n << " / " << d;
    }
}

// The blur's box sums run down the columns and along the rows: large
// radii, fields, partly transparent pictures, and targets wider than the
// running sums hold (those take the column-by-column means).
TEST(ComposePicture, BlurOnLargeTargetsMatchesTheReference) {
    struct Case {
        int32_t dw, dh, code;
        float x, y, w, h, rotation, amount;
    };
    const Case cases[] = {
        {400, 300, 0, 200, 150, 380, 260, 30, 100},
        {400, 300, 10, 180, 160, 300, 330, -20, 60},
        {400, 150, 111, 220, 140, 420, 200, 75, 100},
        {400, 150, 110, 150, 100, 90, 400, 5, 35},
        {2048, 40, 0, 1024, 20, 2100, 60, 0.5f, 100},
        {2100, 24, 0, 1050, 12, 2300, 40, 1, 100},
        {2100, 24, 11, 1500, 12, 1800, 50, -1, 80},
    };
    std::mt19937 rng(4321);
    for (const Case& c : cases) {
        Raster picture(120, 90, 32), a(c.dw, c.dh, 32), b(c.dw, c.dh, 32);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t x = 0; x < picture.Width(); ++x) {
                uint8_t* p = picture.Row(y) + 4 * x;
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(rng());
                p[3] = (x / 7 + y / 5) % 3 == 0 ? 0 : static_cast<uint8_t>(rng() | 128);
            }
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t i = 0; i < a.RowBytes(); ++i) a.Row(y)[i] = static_cast<uint8_t>(rng());
        a.CopyPixelsTo(&b, false);
        const std::vector<uint8_t> before = bytesOf(a);
        const int32_t stageHeight = c.code >= 110 ? 2 * c.dh : c.dh;
        const KeyFrame s = placed(c.x, c.y, c.w, c.h, c.rotation, c.amount);
        ComposePicture(picture, a, s, BrushBlur, 0, c.code, c.dw, stageHeight);
        ComposePictureReference(picture, b, s, BrushBlur, 0, c.code, c.dw, stageHeight);
        EXPECT_NE(bytesOf(a), before) << (&c - cases);
        ASSERT_EQ(bytesOf(a), bytesOf(b)) << "case " << (&c - cases);
    }
}

// Drawn band by band, in any cut of the target's rows, a brush that reads
// no other pixel gives the bytes of one whole call; blur and pixelate say
// they cannot be cut.
TEST(ComposePictureRows, BandsTogetherGiveTheWholePicture) {
    const int32_t brushes[] = {BrushNormal, BrushDarken, BrushLighten, BrushTint, BrushNoColour};
    const int32_t codes[] = {0, 10, 11, 110, 111};
    std::mt19937 rng(515);
    int changed = 0;
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int trial = 0; trial < 200; ++trial) {
        Raster picture(static_cast<int32_t>(20 + rng() % 60), static_cast<int32_t>(20 + rng() % 60), 32);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t i = 0; i < picture.RowBytes(); ++i) picture.Row(y)[i] = static_cast<uint8_t>(rng());
        const int32_t code = codes[trial % 5];
        const int32_t dh = code >= 110 ? 60 : 120;
        Raster whole(160, dh, 32), banded(160, dh, 32);
        for (int32_t y = 0; y < dh; ++y)
            for (int32_t i = 0; i < whole.RowBytes(); ++i) whole.Row(y)[i] = static_cast<uint8_t>(rng());
        whole.CopyPixelsTo(&banded, false);
        const std::vector<uint8_t> before = bytesOf(whole);
        const KeyFrame s = placed(uniform(-20, 180), uniform(-20, 140), uniform(10, 200),
                                  uniform(10, 160), uniform(-180, 180), uniform(0, 100));
        const int32_t brush = brushes[trial % 5];
        ComposePicture(picture, whole, s, brush, 0x204080, code, 160, 120);
        for (int32_t row = -3; row < dh + 3;) {
            const int32_t end = row + 1 + static_cast<int32_t>(rng() % 30);
            ComposePictureRows(picture, banded, s, brush, 0x204080, code, 160, 120, row, end);
            row = end;
        }
        ASSERT_EQ(bytesOf(banded), bytesOf(whole)) << "trial " << trial;
        if (bytesOf(whole) != before) changed++;
    }
    EXPECT_GT(changed, 150);
    EXPECT_TRUE(BrushReadsOtherPixels(BrushBlur));
    EXPECT_TRUE(BrushReadsOtherPixels(BrushPixelate + 999));
    EXPECT_FALSE(BrushReadsOtherPixels(BrushNormal));
    EXPECT_FALSE(BrushReadsOtherPixels(BrushDarken));
    EXPECT_FALSE(BrushReadsOtherPixels(BrushNoColour));
    EXPECT_FALSE(BrushReadsOtherPixels(7000));
}

// Pixelate drawn in bands whose edges fall on multiples of BandRowMultiple
// gives the bytes of one whole call, in every field code and block size;
// blur says no cut will do, the other brushes any.
TEST(ComposePictureRows, PixelateBandsOnItsBlocksGiveTheWholePicture) {
    const int32_t codes[] = {0, 10, 11, 110, 111};
    std::mt19937 rng(4242);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int changed = 0, cut = 0;
    for (int trial = 0; trial < 150; ++trial) {
        Raster picture(static_cast<int32_t>(20 + rng() % 60), static_cast<int32_t>(20 + rng() % 60), 32);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t i = 0; i < picture.RowBytes(); ++i) picture.Row(y)[i] = static_cast<uint8_t>(rng());
        const int32_t code = codes[trial % 5];
        const int32_t dh = code >= 110 ? 60 : 120;
        Raster whole(160, dh, 32), banded(160, dh, 32);
        for (int32_t y = 0; y < dh; ++y)
            for (int32_t i = 0; i < whole.RowBytes(); ++i) whole.Row(y)[i] = static_cast<uint8_t>(rng());
        whole.CopyPixelsTo(&banded, false);
        const std::vector<uint8_t> before = bytesOf(whole);
        const KeyFrame s = placed(uniform(-20, 180), uniform(-20, 140), uniform(20, 220),
                                  uniform(20, 160), uniform(-180, 180), uniform(10, 100));
        const int32_t multiple = BandRowMultiple(s, BrushPixelate, code);
        ASSERT_GE(multiple, 1);
        ComposePicture(picture, whole, s, BrushPixelate, 0, code, 160, 120);
        for (int32_t row = 0; row < dh;) {
            const int32_t end = row + multiple * (1 + static_cast<int32_t>(rng() % 3));
            ComposePictureRows(picture, banded, s, BrushPixelate, 0, code, 160, 120, row, end);
            row = end;
            cut += multiple > 1 && row < dh;
        }
        ASSERT_EQ(bytesOf(banded), bytesOf(whole)) << "trial " << trial << " multiple " << multiple;
        if (bytesOf(whole) != before) changed++;
    }
    EXPECT_GT(changed, 100);
    EXPECT_GT(cut, 100);
    const KeyFrame s = placed(80, 60, 100, 80, 0, 100);
    EXPECT_EQ(BandRowMultiple(s, BrushBlur, 0), 0);
    EXPECT_EQ(BandRowMultiple(s, BrushNormal, 0), 1);
    EXPECT_EQ(BandRowMultiple(s, BrushTint, 111), 1);
    EXPECT_EQ(BandRowMultiple(s, BrushPixelate, 0), 22);    // 255 / 16 = 15, 3 * 15 / 2
    EXPECT_EQ(BandRowMultiple(s, BrushPixelate, 110), 11);  // two frame rows to a target row
    EXPECT_EQ(BandRowMultiple(placed(80, 60, 100, 80, 0, 5), BrushPixelate, 0), 1);  // no blocks
}

// The span said to be read holds every texel the rows read: with every
// other raster row of the picture spoiled, the rows come out the same. It
// lies inside the picture, and fetching it while drawing changes nothing.
TEST(PictureBytesRead, HoldsEveryTexelTheRowsRead) {
    const int32_t brushes[] = {BrushNormal, BrushBlur, BrushPixelate, BrushDarken, BrushTint};
    const int32_t codes[] = {0, 10, 11, 110, 111};
    std::mt19937 rng(733);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int partial = 0, empty = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Raster picture(static_cast<int32_t>(20 + rng() % 60), static_cast<int32_t>(20 + rng() % 60), 32);
        auto randomise = [&](Raster& r) {
            for (int32_t y = 0; y < r.Height(); ++y)
                for (int32_t i = 0; i < r.RowBytes(); ++i) r.Row(y)[i] = static_cast<uint8_t>(rng());
        };
        randomise(picture);
        const int32_t code = codes[trial % 5];
        const int32_t dh = code >= 110 ? 60 : 120;
        Raster target(160, dh, 32), spoiledTarget(160, dh, 32);
        fillPattern(target, 255, static_cast<uint32_t>(trial + 1000));
        target.CopyPixelsTo(&spoiledTarget, false);
        const KeyFrame s = placed(uniform(-40, 200), uniform(-40, 160), uniform(3, 200),
                                  uniform(3, 160), uniform(-180, 180), uniform(0, 100));
        const int32_t brush = brushes[trial % 5];
        const int32_t first = static_cast<int32_t>(rng() % dh) - 5;
        const int32_t end = first + 1 + static_cast<int32_t>(rng() % dh);
        const FetchAhead span =
            PictureBytesRead(picture, target, s, brush, code, 160, 120, first, end);
        const uint8_t* begin = picture.Row(0);
        const size_t size = static_cast<size_t>(picture.RowBytes()) * picture.Height();
        Raster spoiled(picture.Width(), picture.Height(), 32);
        randomise(spoiled);
        if (span.bytes == 0) {
            ++empty;
        } else {
            ASSERT_GE(span.begin, begin) << "trial " << trial;
            ASSERT_LE(span.begin + span.bytes, begin + size) << "trial " << trial;
            ASSERT_EQ((span.begin - begin) % picture.RowBytes(), 0);
            std::memcpy(spoiled.Row(0) + (span.begin - begin), span.begin, span.bytes);
            if (span.bytes < size) ++partial;
        }
        ComposePictureRows(picture, target, s, brush, 0x204080, code, 160, 120, first, end, span);
        ComposePictureRows(spoiled, spoiledTarget, s, brush, 0x204080, code, 160, 120, first, end);
        ASSERT_EQ(bytesOf(spoiledTarget), bytesOf(target)) << "trial " << trial;
    }
    EXPECT_GT(partial, 60);
    EXPECT_GT(empty, 10);
    const KeyFrame outside = placed(-500, 60, 40, 40);
    Raster picture(40, 40, 32), target(160, 120, 32);
    EXPECT_EQ(PictureBytesRead(picture, target, outside, BrushNormal, 0, 160, 120, 0, 120).bytes,
              0u);
    EXPECT_EQ(PictureBytesRead(picture, target, placed(80, 60, 40, 40), 7000, 0, 160, 120, 0, 120)
                  .bytes,
              0u);
}

// A large picture shrunk to a dot and turned steps thousands of rows per
// target pixel: the walk's look-ahead must not overflow where addresses are
// 32 bits wide (the trapping run of this test catches that).
TEST(ComposePicture, LargePictureShrunkToADotAndTurned) {
    struct Case {
        int32_t pw, ph;
        float w, h, rotation;
    };
    const Case cases[] = {
        {2000, 1500, 0.01f, 0.01f, 30},  {2000, 1500, 0.001f, 0.002f, -135},
        {4000, 300, 0.02f, 0.5f, 89.5f}, {300, 4000, 0.5f, 0.002f, 200},
        {2000, 1500, 0.004f, 3, 45},     {2000, 1500, 3e-6f, 3e-6f, 30},
        {5000, 600, 1.1f, 40, 60},       {6000, 400, 1.3f, 30, -120},
        // A wide one a pixel across, which still draws a few pixels.
        {5000, 600, 1.1f, 40, 0},
    };
    std::mt19937 rng(31);
    int changed = 0;
    for (const Case& c : cases) {
        Raster picture(c.pw, c.ph, 32), a(64, 48, 32), b(64, 48, 32);
        for (int32_t y = 0; y < picture.Height(); ++y)
            for (int32_t i = 0; i < picture.RowBytes(); ++i)
                picture.Row(y)[i] = static_cast<uint8_t>(rng() | 3);
        fill(a, 100, 100, 100, 0);
        fill(b, 100, 100, 100, 0);
        const std::vector<uint8_t> before = bytesOf(a);
        const KeyFrame s = placed(31.5f, 23.5f, c.w, c.h, c.rotation);
        EXPECT_TRUE(ComposePicture(picture, a, s, BrushNormal, 0, 0, 64, 48));
        ComposePictureReference(picture, b, s, BrushNormal, 0, 0, 64, 48);
        if (bytesOf(a) != before) changed++;
        EXPECT_EQ(bytesOf(a), bytesOf(b)) << (&c - cases);
    }
    EXPECT_GT(changed, 0);
}

// States a stored show can hold: nothing is drawn where a value cannot be
// turned into positions, and nothing outside the rasters is touched (the
// sanitizer build checks the second half).
TEST(ComposePicture, HostileStatesAreSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f, tiny = 1.0e-44f;
    const float values[] = {nan, inf, -inf, huge, -huge, tiny, -tiny, 0, 1, -1, 1e9f, -1e9f,
                            2147483648.0f, 320, 5000};
    // One-pixel and one-column pictures sit right at the sampling's limits.
    Raster dot(1, 1, 32), picture(3, 3, 32), tall(1, 300, 32), target(64, 48, 32),
        reference(64, 48, 32);
    fill(dot, 10, 20, 30, 255);
    fill(picture, 10, 20, 30, 255);
    fill(tall, 10, 20, 30, 200);
    std::mt19937 rng(7);
    int drawn = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        auto v = [&]() { return values[rng() % (sizeof values / sizeof values[0])]; };
        KeyFrame s = placed(v(), v(), v(), v(), v(), v());
        if (trial % 2) s.centreX = 32, s.centreY = 24, s.width = 64, s.height = 48;
        fill(target, 100, 100, 100, 100);
        fill(reference, 100, 100, 100, 100);
        const std::vector<uint8_t> untouched = bytesOf(target);
        const Raster& source = trial % 3 == 0 ? tall : trial % 3 == 1 ? dot : picture;
        const int32_t brush = static_cast<int32_t>(rng() % 8) * 1000;
        const int32_t code = trial % 5 == 0 ? 0 : 111;
        ComposePicture(source, target, s, brush, 0, code, 64, 48);
        ComposePictureReference(source, reference, s, brush, 0, code, 64, 48);
        ASSERT_EQ(bytesOf(target), bytesOf(reference)) << trial;
        if (bytesOf(target) != untouched) drawn++;
    }
    EXPECT_GT(drawn, 0);
    // A one-row picture, mirrored and turned, sampled at its very edge: the
    // lower neighbour would lie below row 0.
    {
        Raster row(20, 1, 32), small(32, 32, 32), check(32, 32, 32);
        fill(row, 10, 20, 30, 255);
        fill(small, 100, 100, 100, 100);
        fill(check, 100, 100, 100, 100);
        const std::vector<uint8_t> untouched = bytesOf(small);
        const KeyFrame edge = placed(-1, 15, 16, -1.25f, 90);
        ComposePicture(row, small, edge, BrushNormal, 0, 0, 32, 32);
        ComposePictureReference(row, check, edge, BrushNormal, 0, 0, 32, 32);
        EXPECT_NE(bytesOf(small), untouched);
        EXPECT_EQ(bytesOf(small), bytesOf(check));
    }
    // NaN in any one value draws nothing.
    for (int field = 0; field < 6; ++field) {
        KeyFrame s = placed(32, 24, 64, 48);
        float* f[] = {&s.centreX, &s.centreY, &s.width, &s.height, &s.rotation, &s.amount};
        *f[field] = nan;
        fill(target, 100, 100, 100, 100);
        const std::vector<uint8_t> before = bytesOf(target);
        EXPECT_TRUE(ComposePicture(picture, target, s, BrushNormal, 0, 0, 64, 48));
        EXPECT_EQ(bytesOf(target), before) << field;
    }
    // Zero sizes and stages, and unknown field codes, draw nothing.
    fill(target, 100, 100, 100, 100);
    const std::vector<uint8_t> before = bytesOf(target);
    EXPECT_TRUE(ComposePicture(picture, target, placed(32, 24, 0, 48), 0, 0, 0, 64, 48));
    EXPECT_TRUE(ComposePicture(picture, target, placed(32, 24, 64, 0), 0, 0, 0, 64, 48));
    EXPECT_TRUE(ComposePicture(picture, target, placed(32, 24, 64, 48), 0, 0, 0, 0, 48));
    EXPECT_TRUE(ComposePicture(picture, target, placed(32, 24, 64, 48), 0, 0, -100, 64, 48));
    EXPECT_TRUE(ComposePicture(picture, target, placed(32, 24, 64, 48), 0, 0, 12, 64, 48));
    EXPECT_EQ(bytesOf(target), before);
}

}  // namespace
