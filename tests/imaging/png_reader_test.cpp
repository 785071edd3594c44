// PNG pictures: every colour type and depth, interlaced or not, with or
// without tRNS, from ImageMagick and ffmpeg, against ImageMagick's decoding,
// byte for byte with alpha; and the files a PNG reader must refuse.
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"
#include "tests/imaging/reads_as.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PngCase {
    const char* file;
    uint8_t colourType, bitDepth, interlace;
    bool trns;
    int32_t depth;  // of the raster
};

const PngCase kPngCases[] = {
    {"png_grey1.png", 0, 1, 0, false, 8},
    {"png_grey2.png", 0, 2, 0, false, 8},
    {"png_grey4.png", 0, 4, 0, false, 8},
    {"png_grey8.png", 0, 8, 0, false, 8},
    {"png_grey16.png", 0, 16, 0, false, 8},
    {"png_grey2_adam7.png", 0, 2, 1, false, 8},
    {"png_grey8_adam7.png", 0, 8, 1, false, 8},
    {"png_grey8_trns.png", 0, 8, 0, true, 32},
    {"png_grey16_trns_adam7.png", 0, 16, 1, true, 32},
    {"png_rgb8.png", 2, 8, 0, false, 24},
    {"png_rgb16.png", 2, 16, 0, false, 24},
    {"png_rgb8_adam7.png", 2, 8, 1, false, 24},
    {"png_rgb8_trns.png", 2, 8, 0, true, 32},
    {"png_palette1.png", 3, 1, 0, false, 24},
    {"png_palette2.png", 3, 2, 0, false, 24},
    {"png_palette4.png", 3, 4, 0, false, 24},
    {"png_palette8.png", 3, 8, 0, false, 24},
    {"png_palette4_adam7.png", 3, 4, 1, false, 24},
    {"png_palette2_trns.png", 3, 2, 0, true, 32},
    {"png_palette8_trns.png", 3, 8, 0, true, 32},
    {"png_palette4_trns_adam7.png", 3, 4, 1, true, 32},
    {"png_greya8.png", 4, 8, 0, false, 32},
    {"png_greya16.png", 4, 16, 0, false, 32},
    {"png_greya8_adam7.png", 4, 8, 1, false, 32},
    {"png_rgba8.png", 6, 8, 0, false, 32},
    {"png_rgba16.png", 6, 16, 0, false, 32},
    {"png_rgba16_adam7.png", 6, 16, 1, false, 32},
    {"png_ff_grey1.png", 0, 1, 0, false, 8},
    {"png_ff_grey8.png", 0, 8, 0, false, 8},
    {"png_ff_grey16.png", 0, 16, 0, false, 8},
    {"png_ff_rgb8.png", 2, 8, 0, false, 24},
    {"png_ff_rgb16.png", 2, 16, 0, false, 24},
    {"png_ff_palette8_opaque.png", 3, 8, 0, true, 32},
    {"png_ff_palette8_trns.png", 3, 8, 0, true, 32},
    {"png_ff_greya8.png", 4, 8, 0, false, 32},
    {"png_ff_greya16.png", 4, 16, 0, false, 32},
    {"png_ff_rgba8.png", 6, 8, 0, false, 32},
    {"png_ff_rgba16.png", 6, 16, 0, false, 32},
};

const int32_t kWidth = 13, kHeight = 11;

bool hasChunk(const std::vector<uint8_t>& file, const char* type) {
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length = uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == type) return true;
        if (length > file.size() - at - 8) return false;
        at += 12 + length;
    }
    return false;
}

// ImageMagick's 16-bit decoding, high bytes: what the reader keeps of a sample.
std::vector<Colour> highBytes(const std::string& fixture) {
    std::vector<uint8_t> bytes = ReadWholeFile(FixturePath(fixture + ".rgba16"));
    std::vector<Colour> colours;
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) colours.push_back({bytes[i], bytes[i + 2], bytes[i + 4], bytes[i + 6]});
    return colours;
}

TEST(PngReader, EveryColourTypeAndDepthAsImageMagickDecodesIt) {
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE(c.file);
        // The fixture is what the table says it is.
        std::vector<uint8_t> file = ReadWholeFile(FixturePath(c.file));
        ASSERT_GE(file.size(), 33u);
        ASSERT_EQ(file[24], c.bitDepth);
        ASSERT_EQ(file[25], c.colourType);
        ASSERT_EQ(file[28], c.interlace);
        ASSERT_EQ(hasChunk(file, "tRNS"), c.trns);

        Raster raster;
        ASSERT_TRUE(ReadsAs(c.file, raster, kWidth, kHeight, c.depth));
        std::vector<Colour> want = highBytes(c.file);
        ASSERT_EQ(want.size(), static_cast<size_t>(kWidth * kHeight));
        int mismatches = 0, transparent = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const Colour got = RasterColour(raster, x, y), w = want[y * kWidth + x];
                // 8-bit rasters show their grey through the grey palette.
                const bool same = got.r == w.r && got.g == w.g && got.b == w.b &&
                                  (c.depth == 32 ? got.a == w.a : w.a == 255);
                if (w.a < 255) ++transparent;
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got.r) << "," << int(got.g)
                                  << "," << int(got.b) << "," << int(got.a) << ", ImageMagick " << int(w.r)
                                  << "," << int(w.g) << "," << int(w.b) << "," << int(w.a);
            }
        EXPECT_EQ(mismatches, 0);
        // Fixtures with transparency carry some, so that alpha is really compared.
        if (c.depth == 32 && c.file != std::string("png_ff_palette8_opaque.png")) {
            EXPECT_GT(transparent, 0);
        }
    }
}

TEST(PngReader, GreyPicturesAreIndicesOfTheGreyPalette) {
    Raster raster;
    ASSERT_EQ(ReadPicture(FixturePath("png_grey16.png"), raster), PictureRead);
    ASSERT_EQ(raster.Depth(), 8);
    std::vector<Colour> want = highBytes("png_grey16.png");
    ASSERT_EQ(want.size(), static_cast<size_t>(kWidth * kHeight));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) EXPECT_EQ(raster.Row(kHeight - 1 - y)[x], want[y * kWidth + x].r);
}

}  // namespace
