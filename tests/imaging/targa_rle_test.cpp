// Run-length Targa (image types 9, 10 and 11): files written by ImageMagick
// and ffmpeg read as ffmpeg decodes them, and packets that do not fit the
// picture or the file are refused inside the raster.
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"
#include "tests/imaging/reads_as.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The depth is both what the raster must have and what decides how colours are compared: 16 masks
// the reference, and only 32 compares alpha.
struct RleCase {
    const char* file;
    int32_t depth;
};

// 41 x 30 pixels each; bottom-left and top-left origins from ImageMagick,
// top-left from ffmpeg (the only origin it writes).
const RleCase kRleCases[] = {
    {"tga_rle24_im.tga", 24},  {"tga_rle24_im_topleft.tga", 24}, {"tga_rle24_ff.tga", 24},
    {"tga_rle32_im.tga", 32},  {"tga_rle32_im_topleft.tga", 32}, {"tga_rle32_ff.tga", 32},
    {"tga_rle16_ff.tga", 16},  {"tga_rle8_grey.tga", 8},
};

// At 24 bits a row of 41 pixels takes 123 bytes and is padded to 124, so a decoder that forgets
// the padding shifts later rows.
const int32_t kWidth = 41, kHeight = 30;

TEST(RunLengthTarga, EveryPixelAsFfmpegDecodesIt) {
    for (const RleCase& c : kRleCases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> file = ReadWholeFile(FixturePath(c.file));
        ASSERT_GE(file.size(), 18u);
        // Byte 2 is the image type, 10 for run-length colour and 11 for run-length grey. A fixture
        // stored without runs would pass without ever reaching the run decoder.
        ASSERT_TRUE(file[2] == 10 || file[2] == 11) << "the writer chose no runs";
        Raster raster;
        ASSERT_TRUE(ReadsAs(c.file, raster, kWidth, kHeight, c.depth));
        std::vector<Colour> want = ReferenceColours(c.file, kWidth, kHeight);
        ASSERT_EQ(want.size(), static_cast<size_t>(kWidth * kHeight));
        int mismatches = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                // The reference colours are stored from the top row down, and RasterColour counts
                // y the same way.
                Colour got = RasterColour(raster, x, y), w = want[y * kWidth + x];
                // 16-bit pixels keep five bits a channel; ffmpeg widens them.
                const uint8_t mask = c.depth == 16 ? 0xF8 : 0xFF;
                // Only the reference is masked: a channel of 31 widened to 255 becomes 248, which
                // is 31 shifted left by three.
                bool same = got.r == (w.r & mask) && got.g == (w.g & mask) && got.b == (w.b & mask) &&
                            (c.depth != 32 || got.a == w.a);
                // All mismatches are counted, but only the first three are printed, so a broken
                // decoder does not flood the log with 1230 pixels.
                if (!same && ++mismatches <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got.r) << "," << int(got.g)
                                  << "," << int(got.b) << "," << int(got.a) << ", ffmpeg " << int(w.r) << ","
                                  << int(w.g) << "," << int(w.b) << "," << int(w.a);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(RunLengthTarga, ColourMappedRunsKeepTheFilesIndices) {
    const std::string path = FixturePath("tga_rle8_map.tga");
    std::vector<uint8_t> file = ReadWholeFile(path);
    ASSERT_GE(file.size(), 18u);
    ASSERT_EQ(file[2], 9);
    ASSERT_EQ(file[7], 24) << "the fixture's map entries are blue, green, red";
    const uint32_t mapLength = file[5] | file[6] << 8;
    // The colour map follows the 18-byte header and the identification field, whose length is in
    // byte 0.
    const uint8_t* map = file.data() + 18 + file[0];
    Raster raster;
    ASSERT_EQ(ReadPicture(path, raster), PictureRead);
    ASSERT_EQ(raster.Depth(), 8);
    std::vector<Colour> want = ReferenceColours("tga_rle8_map.tga", kWidth, kHeight);
    ASSERT_EQ(want.size(), static_cast<size_t>(kWidth * kHeight));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // Raster rows run from the bottom up, so picture row y is row 29 - y. The raw index is
            // looked up in the file's own map and not in the raster's palette, so a reader that
            // renumbered the colours would fail.
            uint8_t index = raster.Row(kHeight - 1 - y)[x];
            // Also keeps the lookup below inside the map.
            ASSERT_LT(index, mapLength);
            const uint8_t* entry = map + 3 * index;
            const Colour w = want[y * kWidth + x];
            ASSERT_EQ(entry[2], w.r) << x << "," << y;
            ASSERT_EQ(entry[1], w.g) << x << "," << y;
            ASSERT_EQ(entry[0], w.b) << x << "," << y;
        }
}

// An 18-byte header of the given type and size, bottom-left origin.
std::vector<uint8_t> header(uint8_t type, uint16_t width, uint16_t height, uint8_t bits) {
    // Bytes left at zero mean no identification field, no colour map and a bottom-left origin.
    // Sizes are stored low byte first: 2100 becomes 52, 8.
    std::vector<uint8_t> h(18, 0);
    h[2] = type;
    h[12] = width & 255;
    h[13] = width >> 8;
    h[14] = height & 255;
    h[15] = height >> 8;
    h[16] = bits;
    return h;
}

// ReadPicture takes a path, so the bytes go through a scratch file. If that cannot be written the
// result is -1 and the raster is left as it was.
int32_t readBytes(const std::string& name, const std::vector<uint8_t>& bytes, Raster& raster) {
    const std::string path = ScratchPath(name);
    if (!WriteWholeFile(path, bytes)) return -1;
    return ReadPicture(path, raster);
}

TEST(RunLengthTarga, PacketsRunOnIntoTheNextRow) {
    // 3 x 2 grey: a run of four 7s over both rows, then a literal 8, 9.
    std::vector<uint8_t> f = header(11, 3, 2, 8);
    // The high bit of a packet's first byte marks a run, and the low seven bits hold the pixel
    // count less one: 0x83 is four copies of 7, 0x01 two literal pixels. Three 7s fill the bottom
    // row and the fourth starts the row above.
    for (uint8_t b : {0x83, 7, 0x01, 8, 9}) f.push_back(b);
    Raster raster;
    ASSERT_EQ(readBytes("rle_run_on.tga", f, raster), PictureRead);
    const uint8_t* bottom = raster.Row(0);
    const uint8_t* top = raster.Row(1);
    EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 3), (std::vector<uint8_t>{7, 7, 7}));
    EXPECT_EQ(std::vector<uint8_t>(top, top + 3), (std::vector<uint8_t>{7, 8, 9}));

    // A literal packet over a row end: 2 x 2, 24-bit, top-left origin.
    f = header(10, 2, 2, 24);
    // This bit of the descriptor byte moves the origin to the top left.
    f[17] = 0x20;
    // Three literal pixels: two fill the top row and the third begins the next. The 0x80 below is
    // the shortest run, a single pixel.
    f.push_back(0x02);
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 7, 8, 9}) f.push_back(b);
    f.push_back(0x80);
    for (uint8_t b : {10, 11, 12}) f.push_back(b);
    // The raster still holds the 3 x 2 grey picture, so this read must also change its shape.
    ASSERT_EQ(readBytes("rle_literal_run_on.tga", f, raster), PictureRead);
    // The first file row is the top row.
    EXPECT_EQ(std::vector<uint8_t>(raster.Row(1), raster.Row(1) + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<uint8_t>(raster.Row(0), raster.Row(0) + 6),
              (std::vector<uint8_t>{7, 8, 9, 10, 11, 12}));
}

struct BadRuns {
    const char* name;
    std::vector<uint8_t> packets;
    int32_t code;
};

// The overruns miss by one pixel: 0x84 stands for five, and 0x82 with 0x81 for three and two. The
// last case fills exactly four, which catches a limit set one too low.
TEST(RunLengthTarga, PacketsPastThePictureOrTheFileAreRefused) {
    // A 2 x 2 32-bit picture: four pixels.
    const BadRuns cases[] = {
        {"run past the picture", {0x84, 1, 2, 3, 4}, PictureUnreadable},
        {"literal past the picture", {0x04, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4},
         PictureUnreadable},
        {"second packet past the picture", {0x82, 1, 2, 3, 4, 0x81, 5, 6, 7, 8}, PictureUnreadable},
        {"file ends inside a literal", {0x03, 1, 2, 3, 4, 5, 6}, PictureUnreadable},
        {"file ends inside a run pixel", {0x83, 1, 2}, PictureUnreadable},
        {"file ends between packets", {0x81, 1, 2, 3, 4}, PictureUnreadable},
        {"no packets at all", {}, PictureUnreadable},
        {"exactly the picture", {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 10, 11, 12}, PictureRead},
    };
    for (const BadRuns& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> f = header(10, 2, 2, 32);
        for (uint8_t b : c.packets) f.push_back(b);
        Raster raster;
        // Counted once the raster exists, so its own block is in the number; a difference
        // afterwards means the reader kept a working buffer, which matters most when it gives up
        // halfway.
        uint32_t blocksBefore = LiveHostBlocks();
        EXPECT_EQ(readBytes("rle_bad.tga", f, raster), c.code);
        EXPECT_EQ(LiveHostBlocks(), blocksBefore);
    }
}

TEST(RunLengthTarga, FlatPicturesFarSmallerThanTheirPixelsRead) {
    // 8192 x 2100 at 32 bits: a 69 MB raster from a 670 KB file of the longest runs.
    const uint16_t width = 8192, height = 2100;
    std::vector<uint8_t> f = header(10, width, height, 32);
    // 17203200 pixels in runs of 128 make 134400 packets, or 672000 bytes. The raster is just over
    // 64 MiB, where FileHoldsPixels starts asking a file for half its pixel bytes; that rule would
    // refuse this valid file.
    for (int32_t i = 0; i < width * height / 128; ++i)
        for (uint8_t b : {0xFF, 10, 20, 30, 40}) f.push_back(b);
    Raster raster;
    ASSERT_EQ(readBytes("rle_flat_large.tga", f, raster), PictureRead);
    ASSERT_EQ(raster.Width(), width);
    ASSERT_EQ(raster.Height(), height);
    // First, middle and last positions are enough, since every pixel has the same colour.
    for (int32_t row : {0, height / 2, height - 1})
        for (int32_t x : {0, width / 3, width - 1})
            EXPECT_EQ(std::vector<uint8_t>(raster.Row(row) + 4 * x, raster.Row(row) + 4 * x + 4),
                      (std::vector<uint8_t>{10, 20, 30, 40}));
}

TEST(RunLengthTarga, FilesTooShortForTheirRunsAreRefusedBeforeTheRasterIsMade) {
    // 8192 x 8192 needs 524288 packets of 5 bytes at the least; one short of that.
    std::vector<uint8_t> f = header(10, 8192, 8192, 32);
    // 67108864 pixels in runs of 128 need 524288 packets. Resizing keeps the header and appends
    // 2621439 bytes, one too few.
    f.resize(f.size() + 524288 * 5 - 1, 0xFF);
    Raster raster;
    EXPECT_EQ(readBytes("rle_too_short.tga", f, raster), PictureUnreadable);
    // 16 x 16 at 8 bits is what a new Raster starts with, so the read never gave it another shape.
    EXPECT_EQ(raster.Width(), 16);
    EXPECT_EQ(raster.Depth(), 8);
}

TEST(RunLengthTarga, TypesAndDepthsWithoutARunDecoderKeepCode1) {
    const struct {
        uint8_t type, bits;
    } cases[] = {{32, 24}, {33, 24}, {10, 15}, {12, 24}};
    // Type 10 is a run-length type, but 15 bits is a depth without a decoder; the other cases are
    // refused for their type.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.bits));
        std::vector<uint8_t> f = header(c.type, 2, 2, c.bits);
        // Sixteen bytes are more than the 12 that 2 x 2 pixels of 24 bits take, so a short file is
        // not the reason for the refusal.
        f.insert(f.end(), 16, 0);
        Raster raster;
        // This code differs from the PictureUnreadable that damaged packets give, so a caller can
        // tell an unsupported file from a broken one.
        EXPECT_EQ(readBytes("rle_other.tga", f, raster), PictureCompressed);
    }
}

}  // namespace
