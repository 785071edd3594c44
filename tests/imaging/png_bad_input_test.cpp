// PNG files that must be refused: too large, truncated, damaged, or small
// files that claim far more pixels or chunk data than they can hold. Each
// gives its code without the raster or any other large block being made.
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    out.resize(length);
    return out;
}

std::vector<uint8_t> ihdr(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType) {
    std::vector<uint8_t> d;
    put32(d, width);
    put32(d, height);
    for (uint8_t b : {bitDepth, colourType, uint8_t(0), uint8_t(0), uint8_t(0)}) d.push_back(b);
    return d;
}

// A PNG of the given header whose image data inflates to `rawBytes` zeros,
// with `extra` chunks before it.
std::vector<uint8_t> png(const std::vector<uint8_t>& header, size_t rawBytes,
                         const std::vector<std::pair<const char*, std::vector<uint8_t>>>& extra = {}) {
    std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(f, "IHDR", header);
    for (const auto& e : extra) chunk(f, e.first, e.second);
    chunk(f, "IDAT", deflated(std::vector<uint8_t>(rawBytes, 0)));
    chunk(f, "IEND", {});
    return f;
}

// A 6 x 4 RGB picture, all zero: 4 rows of a filter byte and 18 samples.
std::vector<uint8_t> smallPicture() { return png(ihdr(6, 4, 8, 2), 4 * 19); }

struct BadPng {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t code;
};

std::vector<uint8_t> cut(std::vector<uint8_t> f, size_t length) {
    f.resize(length);
    return f;
}

std::vector<uint8_t> flip(std::vector<uint8_t> f, size_t at) {
    f[at] ^= 0x40;
    return f;
}

// An ICC profile name, its compression method and a profile of `bytes` zeros.
std::vector<uint8_t> profile(size_t bytes) {
    std::vector<uint8_t> d = {'p', 0, 0};
    std::vector<uint8_t> z = deflated(std::vector<uint8_t>(bytes, 0));
    d.insert(d.end(), z.begin(), z.end());
    return d;
}

TEST(PngBadInput, RefusedWithTheirCodesAndNothingLeftAllocated) {
    const std::vector<uint8_t> good = smallPicture();
    // Signature 0-7, IHDR 8-32 (its CRC 29-32), IDAT from 33 (its data from 41).
    ASSERT_EQ(std::string(good.begin() + 37, good.begin() + 41), "IDAT");
    const BadPng cases[] = {
        {"the control case reads", good, PictureRead},
        {"100000 x 100000", png(ihdr(100000, 100000, 8, 6), 64), PictureTooLarge},
        {"8193 wide", png(ihdr(8193, 1, 8, 2), 8193 * 3 + 1), PictureTooLarge},
        {"8193 high", png(ihdr(1, 8193, 8, 0), 8193 * 2), PictureTooLarge},
        {"width 0", png(ihdr(0, 4, 8, 2), 16), PictureUnreadable},
        {"bit depth 3", png(ihdr(6, 4, 3, 0), 16), PictureUnreadable},
        {"palette without PLTE", png(ihdr(6, 4, 8, 3), 4 * 7), PictureUnreadable},
        {"truncated in IHDR", cut(good, 20), PictureUnreadable},
        {"truncated in the image data", cut(good, 45), PictureUnreadable},
        {"no IEND", cut(good, good.size() - 12), PictureRead},
        {"IHDR CRC damaged", flip(good, 29), PictureUnreadable},
        {"image data damaged", flip(good, 44), PictureUnreadable},
        {"image data short of the last row", png(ihdr(6, 4, 8, 2), 3 * 19), PictureUnreadable},
        // 1 KB claiming 8192 x 8192 x 64 bits: 537 MB of scanlines.
        {"inflation bomb in the image data", png(ihdr(8192, 8192, 16, 6), 1 << 20), PictureUnreadable},
        // A colour profile inflating to 16 MB in a picture of 72 bytes.
        {"inflation bomb in a profile", png(ihdr(6, 4, 8, 2), 4 * 19, {{"iCCP", profile(16 << 20)}}),
         PictureUnreadable},
        {"a profile of a few kilobytes is fine", png(ihdr(6, 4, 8, 2), 4 * 19, {{"iCCP", profile(3000)}}),
         PictureRead},
        {"a profile of 3 MB still reads", png(ihdr(6, 4, 8, 2), 4 * 19, {{"iCCP", profile(3 << 20)}}),
         PictureRead},
        // 9 KB: a 2048 x 1024 picture whose profile inflates to 6 MB, more than
        // any profile needs however large the picture.
        {"a large picture's profile is bounded alike",
         png(ihdr(2048, 1024, 8, 0), 1024 * 2049, {{"iCCP", profile(6 << 20)}}), PictureUnreadable},
    };
    for (const BadPng& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("png_bad.png");
        ASSERT_TRUE(WriteWholeFile(path, c.bytes));
        Raster raster;
        const uint32_t blocksBefore = LiveHostBlocks();
        EXPECT_EQ(ReadPicture(path, raster), c.code);
        EXPECT_EQ(LiveHostBlocks(), blocksBefore);
    }
}

TEST(PngBadInput, SmallFilesClaimingLargePicturesAreRefusedBeforeTheRasterIsMade) {
    const std::vector<uint8_t> bomb = png(ihdr(8192, 8192, 16, 6), 1 << 20);
    ASSERT_LT(bomb.size(), 2000u);
    const std::string path = ScratchPath("png_bomb.png");
    ASSERT_TRUE(WriteWholeFile(path, bomb));
    Raster raster;
    EXPECT_EQ(ReadPicture(path, raster), PictureUnreadable);
    EXPECT_EQ(raster.Width(), 16);
    EXPECT_EQ(raster.Depth(), 8);
}

}  // namespace
