// Every reader against ImageMagick's decoding of files written by ImageMagick
// and ffmpeg, pixel for pixel.
#include "host/avx/avx_host.h"
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

enum Compare {
    Exact,         // colours equal; alpha too for 32-bit rasters
    FiveBits,      // 16-bit rasters: the five significant bits of each channel
    NearJpeg,      // another decoder's rounding: within a few levels
    AlphaAsGrey,   // greyscale Photoshop: the alpha channel replaces the grey
};

struct ReaderCase {
    const char* file;
    int32_t width, height, depth;
    Compare compare;
};

// stb_image and libjpeg round their inverse transforms and chroma filters
// differently: measured at most 1 level apart at 4:4:4, 2 at 4:2:0.
const int kJpegTolerance = 2;

const ReaderCase kCases[] = {
    {"bmp8.bmp", 9, 6, 8, Exact},
    {"bmp16.bmp", 7, 5, 16, FiveBits},
    {"bmp24_7x5.bmp", 7, 5, 24, Exact},
    {"bmp24_3x4.bmp", 3, 4, 24, Exact},
    {"bmp32.bmp", 7, 5, 32, Exact},
    {"tga8grey.tga", 7, 5, 8, Exact},
    {"tga16.tga", 7, 5, 16, FiveBits},
    {"tga24.tga", 7, 5, 24, Exact},
    {"tga24_topleft.tga", 3, 4, 24, Exact},
    {"tga32.tga", 7, 5, 32, Exact},
    {"tif_rgb_le.tif", 7, 5, 24, Exact},
    {"tif_rgb_be_strips.tif", 7, 5, 24, Exact},
    {"tif_rgba_le_strips.tif", 7, 5, 32, Exact},
    {"tif_rgba_be.tif", 7, 5, 32, Exact},
    {"tif_grey.tif", 9, 6, 8, Exact},
    {"tif_far_directory.tif", 50, 40, 24, Exact},
    {"psd_rgb_raw.psd", 7, 5, 24, Exact},
    {"psd_rgb_rle.psd", 7, 5, 24, Exact},
    {"psd_rgba_raw.psd", 7, 5, 32, Exact},
    {"psd_rgba_rle.psd", 7, 5, 32, Exact},
    {"psd_rgb16_raw.psd", 7, 5, 24, Exact},
    {"psd_rgba16_rle.psd", 7, 5, 32, Exact},
    {"psd_grey.psd", 9, 6, 24, Exact},
    {"psd_indexed.psd", 9, 6, 24, Exact},
    {"psd_grey_alpha.psd", 7, 5, 24, AlphaAsGrey},
    {"jpg_baseline.jpg", 7, 5, 24, NearJpeg},
    {"jpg_progressive.jpg", 9, 6, 24, NearJpeg},
    {"jpg_grey.jpg", 9, 6, 24, NearJpeg},
    {"jpg_width3.jpg", 3, 4, 24, NearJpeg},
    {"jpg_420.jpg", 50, 40, 24, NearJpeg},
};

bool matches(Colour got, Colour want, Compare compare, int32_t depth) {
    auto near = [](uint8_t a, uint8_t b, int tolerance) { return std::abs(a - b) <= tolerance; };
    switch (compare) {
    case Exact:
        return got.r == want.r && got.g == want.g && got.b == want.b && (depth != 32 || got.a == want.a);
    case FiveBits:
        return got.r == (want.r & 0xF8) && got.g == (want.g & 0xF8) && got.b == (want.b & 0xF8);
    case NearJpeg:
        return near(got.r, want.r, kJpegTolerance) && near(got.g, want.g, kJpegTolerance) &&
               near(got.b, want.b, kJpegTolerance);
    case AlphaAsGrey:
        return got.r == want.a && got.g == want.a && got.b == want.a;
    }
    return false;
}

std::string show(Colour c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

TEST(PictureReaders, EveryPixelMatchesAnIndependentDecoder) {
    for (const ReaderCase& c : kCases) {
        SCOPED_TRACE(c.file);
        Raster raster;
        uint32_t blocksBefore = LiveHostBlocks();
        ASSERT_EQ(ReadPicture(FixturePath(c.file), raster), PictureRead);
        // The raster's own block replaced the old one; every working buffer is gone.
        EXPECT_EQ(LiveHostBlocks(), blocksBefore);
        ASSERT_EQ(raster.Width(), c.width);
        ASSERT_EQ(raster.Height(), c.height);
        ASSERT_EQ(raster.Depth(), c.depth);
        std::vector<Colour> want = ReferenceColours(c.file, c.width, c.height);
        ASSERT_EQ(want.size(), static_cast<size_t>(c.width * c.height));
        int mismatches = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                Colour got = RasterColour(raster, x, y), expected = want[y * c.width + x];
                if (!matches(got, expected, c.compare, c.depth) && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << show(got) << ", ImageMagick "
                                  << show(expected);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(PictureReaders, ColourMappedTargaShowsItsIndicesThroughTheGreyPalette) {
    Raster raster;
    const std::string path = FixturePath("tga8map.tga");
    ASSERT_EQ(ReadPicture(path, raster), PictureRead);
    ASSERT_EQ(raster.Depth(), 8);
    std::vector<uint8_t> file = ReadWholeFile(path);
    ASSERT_GE(file.size(), 18u);
    ASSERT_EQ(file[1], 1) << "the fixture must carry a colour map";
    ASSERT_EQ(file[7], 24) << "the fixture's map entries are blue, green, red";
    const uint8_t* map = file.data() + 18 + file[0];
    std::vector<Colour> want = ReferenceColours("tga8map.tga", 9, 6);
    ASSERT_EQ(want.size(), 54u);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            uint8_t index = raster.Row(5 - y)[x];
            const uint8_t* entry = map + 3 * index;
            Colour expected = want[y * 9 + x];
            // The index is the file's, so the map names ImageMagick's colour ...
            EXPECT_EQ(entry[2], expected.r);
            EXPECT_EQ(entry[1], expected.g);
            EXPECT_EQ(entry[0], expected.b);
            // ... but the raster shows it as a grey level.
            Colour shown = RasterColour(raster, x, y);
            EXPECT_EQ(shown.r, index);
            EXPECT_EQ(shown.b, index);
        }
}

TEST(PictureReaders, SixteenBitTiffSamplesAreTakenAsBytes) {
    // Samples are read as 8-bit chunky whatever BitsPerSample says: each raster
    // row takes the next width x 3 bytes of the strip.
    Raster raster;
    const std::string path = FixturePath("tif_rgb16.tif");
    ASSERT_EQ(ReadPicture(path, raster), PictureRead);
    ASSERT_EQ(raster.Width(), 7);
    ASSERT_EQ(raster.Depth(), 24);
    std::vector<uint8_t> file = ReadWholeFile(path);
    // ImageMagick puts the single strip right after the 8-byte header.
    ASSERT_GE(file.size(), 8u + 7 * 5 * 6);
    ASSERT_GE(file[4] | file[5] << 8, 8 + 7 * 5 * 6);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const uint8_t* sample = file.data() + 8 + y * 21 + 3 * x;
            Colour c = RasterColour(raster, x, y);
            EXPECT_EQ(c.r, sample[0]);
            EXPECT_EQ(c.g, sample[1]);
            EXPECT_EQ(c.b, sample[2]);
        }
}

TEST(PictureReaders, GreyJpegHasEqualChannels) {
    Raster raster;
    ASSERT_EQ(ReadPicture(FixturePath("jpg_grey.jpg"), raster), PictureRead);
    for (int32_t y = 0; y < raster.Height(); ++y)
        for (int32_t x = 0; x < raster.Width(); ++x) {
            Colour c = RasterColour(raster, x, y);
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.g, c.b);
        }
}

TEST(PictureReaders, Uncompressed24BitBmpPixelsAreTheFileBytes) {
    Raster raster;
    const std::string path = FixturePath("bmp24_7x5.bmp");
    ASSERT_EQ(ReadPicture(path, raster), PictureRead);
    std::vector<uint8_t> file = ReadWholeFile(path);
    uint32_t offBits = file[10] | file[11] << 8;
    ASSERT_EQ(file.size(), offBits + raster.PixelBytes());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + offBits, file.end()),
              std::vector<uint8_t>(raster.Pixels(), raster.Pixels() + raster.PixelBytes()));
}

struct CodeCase {
    const char* file;
    int32_t code;
};

TEST(PictureReaders, FilesTheReadersDoNotTakeGiveTheirCodes) {
    const CodeCase cases[] = {
        {"bmp_rle.bmp", PictureCompressed},
        {"bmp1.bmp", PictureTooFewColours},
        {"bmp4.bmp", PictureTooFewColours},
        {"bmp_topdown.bmp", PictureNoMemory},
        {"bmp_wide.bmp", PictureTooLarge},
        {"tif_lzw.tif", PictureCompressed},
        {"psd_cmyk.psd", PictureUnreadable},
        {"jpg_wide.jpg", PictureTooLarge},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.file);
        Raster raster;
        uint32_t blocksBefore = LiveHostBlocks();
        EXPECT_EQ(ReadPicture(FixturePath(c.file), raster), c.code);
        EXPECT_EQ(LiveHostBlocks(), blocksBefore);
    }
}

TEST(PictureReaders, RasterWithoutHeaderGivesCode4) {
    Raster raster;
    avxHostFailAllocationsAfter(0);
    EXPECT_FALSE(raster.Create(20, 20, 24));
    avxHostFailAllocationsAfter(-1);
    ASSERT_EQ(raster.Header(), nullptr);
    for (const char* file : {"bmp24_7x5.bmp", "tga24.tga", "tif_rgb_le.tif", "psd_rgb_raw.psd"})
        EXPECT_EQ(ReadPicture(FixturePath(file), raster), PictureNoHeader) << file;
}

TEST(PictureReaders, RefusedHostMemoryGivesCode6AndLeavesNothingAllocated) {
    // Allocations granted before the refusal: none (the working buffer), or
    // the working buffers, so that the raster's own block is refused.
    const struct {
        const char* file;
        int32_t granted;
    } cases[] = {
        {"tif_rgb_le.tif", 0}, {"tif_rgb_le.tif", 1}, {"psd_rgb_raw.psd", 0},
        {"psd_rgb_raw.psd", 1}, {"psd_rgb_rle.psd", 1}, {"psd_rgb_rle.psd", 2},
        {"bmp24_7x5.bmp", 0}, {"tga24.tga", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " after " + std::to_string(c.granted));
        Raster raster;
        uint32_t before = LiveHostBlocks();
        avxHostFailAllocationsAfter(c.granted);
        int32_t code = ReadPicture(FixturePath(c.file), raster);
        avxHostFailAllocationsAfter(-1);
        EXPECT_EQ(code, PictureNoMemory);
        // A refused raster block leaves the raster empty, so one block fewer.
        EXPECT_LE(LiveHostBlocks(), before);
    }
}

}  // namespace
