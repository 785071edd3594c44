// Picture files are outside input: every bad file fails cleanly, inside its
// buffers, with the code it deserves, and leaves no working buffer behind.
#include "base/byte_order.h"
#include "base/size_checks.h"
#include "imaging/packbits.h"
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Crasher {
    const char* file;
    int32_t code;
};

// Every file of tests/data/crashers (written by make_crashers.py there, or
// found by the picture fuzz target).
const Crasher kCrashers[] = {
    {"bmp_bits_12.bmp", PictureNoMemory},          // a depth Create refuses
    {"bmp_file_size_below_offbits.bmp", PictureRead},  // nothing to read: all zero
    {"bmp_info_size_huge.bmp", PictureUnreadable},
    {"bmp_negative_width.bmp", PictureNoMemory},
    {"bmp_offbits_beyond_file.bmp", PictureUnreadable},
    {"bmp_offbits_huge.bmp", PictureUnreadable},
    {"bmp_palette_truncated.bmp", PictureUnreadable},
    {"bmp_truncated_header.bmp", PictureUnreadable},
    {"bmp_truncated_pixels.bmp", PictureRead},
    {"jpg_ac_table_undefined.jpg", PictureUnreadable},  // a scan names an AC table never defined
    {"jpg_dc_table_undefined.jpg", PictureUnreadable},  // ... a DC table never defined
    {"jpg_garbage.jpg", PictureUnreadable},
    {"jpg_huffman_overflow.jpg", PictureUnreadable},  // more than 256 codes in a table
    {"jpg_huffman_overflow_after_fill_bytes.jpg", PictureUnreadable},  // ... after FF FF 00 in a scan
    {"jpg_truncated.jpg", PictureRead},  // decoding errors are not reported
    {"psd_bits_1_rgb.psd", PictureUnreadable},
    {"psd_bits_32.psd", PictureUnreadable},
    {"psd_channels_56.psd", PictureRead},
    {"psd_channels_57.psd", PictureUnreadable},
    {"psd_channels_zero.psd", PictureUnreadable},
    {"psd_colour_data_huge.psd", PictureUnreadable},
    {"psd_colour_data_long.psd", PictureRead},
    {"psd_compression_zip.psd", PictureCompressed},
    {"psd_header_short.psd", PictureUnreadable},
    {"psd_packbits_past_row.psd", PictureRead},
    {"psd_packbits_source_short.psd", PictureRead},
    {"psd_raw_truncated.psd", PictureUnreadable},
    {"psd_resources_beyond_file.psd", PictureUnreadable},
    {"psd_row_counts_exceed_plane.psd", PictureUnreadable},
    {"psd_truncated.psd", PictureUnreadable},
    {"psd_width_huge.psd", PictureTooLarge},
    {"tga_bits_15.tga", PictureNoMemory},
    {"tga_bits_40.tga", PictureUnreadable},
    {"tga_header_short.tga", PictureUnreadable},
    {"tga_id_beyond_file.tga", PictureUnreadable},
    {"tga_map_beyond_file.tga", PictureUnreadable},
    {"tga_truncated_rows.tga", PictureRead},
    {"tga_width_zero.tga", PictureUnreadable},
    {"tif_directory_at_4095.tif", PictureUnreadable},
    {"tif_directory_offset_huge.tif", PictureUnreadable},
    {"tif_directory_past_end.tif", PictureUnreadable},
    {"tif_entries_past_window.tif", PictureRead},
    {"tif_header_only.tif", PictureUnreadable},
    {"tif_rows_per_strip_zero.tif", PictureUnreadable},
    {"tif_samples_nine.tif", PictureUnreadable},
    {"tif_samples_zero.tif", PictureUnreadable},
    {"tif_strip_count_huge.tif", PictureRead},
    {"tif_strip_count_huge_short.tif", PictureRead},
    {"tif_strip_count_zero.tif", PictureUnreadable},
    {"tif_strip_offset_beyond_file.tif", PictureRead},
    {"tif_strip_offset_huge.tif", PictureRead},
    {"tif_strip_table_beyond_file.tif", PictureRead},
    {"tif_truncated.tif", PictureRead},  // its directory is gone: the tag defaults
    {"tif_width_huge.tif", PictureTooLarge},
};

TEST(PictureBadInput, EveryCrasherFailsCleanly) {
    for (const Crasher& c : kCrashers) {
        SCOPED_TRACE(c.file);
        Raster raster;
        ASSERT_FALSE(ReadWholeFile(CrasherPath(c.file)).empty());
        uint32_t before = LiveHostBlocks();
        EXPECT_EQ(ReadPicture(CrasherPath(c.file), raster), c.code);
        EXPECT_EQ(LiveHostBlocks(), before);
    }
}

bool rowIsZero(const Raster& raster, int32_t row) {
    const uint8_t* p = raster.Row(row);
    for (int32_t i = 0; i < raster.RowBytes(); ++i)
        if (p[i] != 0) return false;
    return true;
}

TEST(PictureBadInput, ShortReadsLeaveTheRowsNotReachedZero) {
    Raster bmp;
    ASSERT_EQ(ReadPicture(CrasherPath("bmp_truncated_pixels.bmp"), bmp), PictureRead);
    // Two of five bottom-up rows are in the file.
    EXPECT_EQ(bmp.Row(0)[20], 20);
    EXPECT_EQ(bmp.Row(1)[20], 20);
    for (int32_t row = 2; row < 5; ++row) EXPECT_TRUE(rowIsZero(bmp, row)) << row;

    Raster tga;
    ASSERT_EQ(ReadPicture(CrasherPath("tga_truncated_rows.tga"), tga), PictureRead);
    // 40 bytes: row 0 whole (21 bytes), 19 bytes of row 1.
    EXPECT_EQ(tga.Row(0)[20], 20);
    EXPECT_EQ(tga.Row(1)[18], 39);
    EXPECT_EQ(tga.Row(1)[19], 0);
    for (int32_t row = 2; row < 5; ++row) EXPECT_TRUE(rowIsZero(tga, row)) << row;

    for (const char* file : {"tif_strip_offset_beyond_file.tif", "tif_strip_table_beyond_file.tif",
                             "bmp_file_size_below_offbits.bmp"}) {
        Raster raster;
        ASSERT_EQ(ReadPicture(CrasherPath(file), raster), PictureRead);
        for (int32_t row = 0; row < raster.Height(); ++row) EXPECT_TRUE(rowIsZero(raster, row)) << file;
    }
}

TEST(PictureBadInput, OddButReadablePhotoshopFiles) {
    // Colour-mode data longer than the reader keeps: the rest is skipped.
    Raster long_data;
    ASSERT_EQ(ReadPicture(CrasherPath("psd_colour_data_long.psd"), long_data), PictureRead);
    Colour topLeft = RasterColour(long_data, 0, 0), bottomRight = RasterColour(long_data, 1, 1);
    EXPECT_EQ(topLeft.r, 0);
    EXPECT_EQ(topLeft.g, 4);
    EXPECT_EQ(topLeft.b, 8);
    EXPECT_EQ(bottomRight.r, 3);
    EXPECT_EQ(bottomRight.b, 11);

    // 56 channels: the first four are stored, the fourth as alpha.
    Raster many;
    ASSERT_EQ(ReadPicture(CrasherPath("psd_channels_56.psd"), many), PictureRead);
    ASSERT_EQ(many.Depth(), 32);
    Colour c = RasterColour(many, 1, 0);
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.g, 5);
    EXPECT_EQ(c.b, 9);
    EXPECT_EQ(c.a, 13);

    // A run longer than the row is cut at the row's end.
    Raster runs;
    ASSERT_EQ(ReadPicture(CrasherPath("psd_packbits_past_row.psd"), runs), PictureRead);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x) EXPECT_EQ(RasterColour(runs, x, y).g, 0x55);
}

TEST(SizeChecks, ProductsAndRangesIn32Bits) {
    uint32_t out = 0;
    EXPECT_TRUE(CheckedProduct(65536, 65535, out));
    EXPECT_EQ(out, 65536u * 65535u);
    EXPECT_FALSE(CheckedProduct(65536, 65536, out));
    EXPECT_TRUE(CheckedProduct(0, 0xFFFFFFFFu, out));
    EXPECT_EQ(out, 0u);
    EXPECT_TRUE(CheckedProduct3(8192, 8192, 4, out));
    EXPECT_EQ(out, 268435456u);
    EXPECT_FALSE(CheckedProduct3(8192, 8192, 64, out));
    EXPECT_FALSE(CheckedProduct3(0x10000, 0x10000, 0, out));  // the partial product already overflows
    EXPECT_TRUE(CheckedSum(0xFFFFFFF0u, 15, out));
    EXPECT_FALSE(CheckedSum(0xFFFFFFF0u, 16, out));
    EXPECT_TRUE(RangeInside(4094, 2, 4096));
    EXPECT_FALSE(RangeInside(4095, 2, 4096));
    EXPECT_FALSE(RangeInside(4097, 0, 4096));
    EXPECT_FALSE(RangeInside(2, 0xFFFFFFFFu, 4096));
    EXPECT_TRUE(SeekableOffset(0x7FFFFFFFu));
    EXPECT_FALSE(SeekableOffset(0x80000000u));
}

TEST(ReadInt, BothByteOrdersModulo2To32) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    EXPECT_EQ(ReadInt(bytes, 2, false), 0x0201);
    EXPECT_EQ(ReadInt(bytes, 2, true), 0x0102);
    EXPECT_EQ(ReadInt(bytes, 4, false), 0x04030201);
    EXPECT_EQ(ReadInt(bytes, 4, true), 0x01020304);
    // Bytes beyond the fourth are worth multiples of 2^32.
    EXPECT_EQ(ReadInt(bytes, 6, false), 0x04030201);
    EXPECT_EQ(ReadInt(bytes, 6, true), 0x03040506);
    const uint8_t high[] = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(ReadInt(high, 4, true), static_cast<int32_t>(0xFFFFFFFEu));
    EXPECT_EQ(ReadInt(high, 1, false), 0xFF);
}

TEST(UnpackBits, RunsLiteralsAndCutsAtBothEnds) {
    struct Case {
        std::vector<uint8_t> source;
        int32_t limit;
        std::vector<uint8_t> expected;
    } cases[] = {
        {{0xFE, 0xAA, 0x02, 0x01, 0x02, 0x03}, 16, {0xAA, 0xAA, 0xAA, 0x01, 0x02, 0x03}},
        // -128 repeats its byte 129 times.
        {{0x80, 0x07}, 200, std::vector<uint8_t>(129, 0x07)},
        // A run past the destination is cut there.
        {{0xF9, 0x11}, 3, {0x11, 0x11, 0x11}},
        // A literal longer than the source copies what is there.
        {{0x05, 0x21, 0x22}, 16, {0x21, 0x22}},
        // A run header without its byte produces nothing.
        {{0x00, 0x31, 0xFD}, 16, {0x31}},
        // A literal past the destination is cut there.
        {{0x03, 0x41, 0x42, 0x43, 0x44}, 2, {0x41, 0x42}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dest(c.limit + 8, 0xEE);
        int32_t produced =
            UnpackBits(dest.data(), c.source.data(), static_cast<int32_t>(c.source.size()), c.limit);
        ASSERT_EQ(produced, static_cast<int32_t>(c.expected.size()));
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), dest.begin()));
        // Nothing past what was produced is touched.
        for (size_t i = c.expected.size(); i < dest.size(); ++i) ASSERT_EQ(dest[i], 0xEE);
    }
}

}  // namespace
