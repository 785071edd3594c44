// A short file that claims a large picture costs the raster of that picture
// and the readers' small buffers, never working buffers sized by the claim.
#include "host/avx/avx_host.h"
#include "imaging/picture_readers.h"
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const uint32_t kSide = 4096;

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& le(uint32_t v, int width) {
        for (int i = 0; i < width; ++i) u8(v >> (8 * i));
        return *this;
    }
    Bytes& be(uint32_t v, int width) {
        for (int i = width - 1; i >= 0; --i) u8(v >> (8 * i));
        return *this;
    }
    Bytes& text(const char* s) {
        while (*s) u8(static_cast<uint8_t>(*s++));
        return *this;
    }
    Bytes& fill(size_t n, uint8_t v) {
        b.insert(b.end(), n, v);
        return *this;
    }
};

Bytes photoshopHeader(uint32_t channels, uint32_t bits, uint32_t compression) {
    Bytes f;
    f.text("8BPS").be(1, 2).fill(6, 0).be(channels, 2).be(kSide, 4).be(kSide, 4).be(bits, 2).be(3, 2);
    f.be(0, 4).be(0, 4).be(0, 4).be(compression, 2);  // colour data, resources, layers
    return f;
}

// A baseline TIFF of side x side RGB whose one strip starts at byte 100.
Bytes tiffHeader(uint32_t side) {
    Bytes tif;
    tif.text("II").le(42, 2).le(8, 4).le(5, 2);
    tif.le(256, 2).le(3, 2).le(1, 4).le(side, 4);
    tif.le(257, 2).le(3, 2).le(1, 4).le(side, 4);
    tif.le(259, 2).le(3, 2).le(1, 4).le(1, 4);
    tif.le(273, 2).le(4, 2).le(1, 4).le(100, 4);
    tif.le(277, 2).le(3, 2).le(1, 4).le(3, 4);
    tif.le(0, 4).fill(100 - 74, 0);
    return tif;
}

struct ShortFile {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t depth;
    int32_t code;
};

std::vector<ShortFile> shortFiles() {
    std::vector<ShortFile> files;
    // Sixteen-bit samples, four channels, and the first few samples only:
    // the second channel finds the file ended, after the first was stored.
    Bytes raw = photoshopHeader(4, 16, 0);
    for (int i = 0; i < 32; ++i) raw.be(0x8001, 2);
    files.push_back({"big_raw16.psd", raw.b, 32, PictureUnreadable});

    // PackBits: every row of every channel two bytes, a run of 128 samples.
    Bytes packed = photoshopHeader(3, 8, 1);
    for (uint32_t i = 0; i < 3 * kSide; ++i) packed.be(2, 2);
    for (uint8_t value : {0x40, 0x20, 0x10})
        for (uint32_t r = 0; r < kSide; ++r) packed.u8(0x81).u8(value);
    files.push_back({"big_packbits.psd", packed.b, 24, PictureRead});

    Bytes bmp;
    bmp.text("BM").le(54 + 64, 4).le(0, 4).le(54, 4).le(40, 4).le(kSide, 4).le(kSide, 4).le(1, 2).le(24, 2);
    bmp.fill(24, 0).fill(64, 0x33);
    files.push_back({"big.bmp", bmp.b, 24, PictureRead});

    Bytes tga;
    tga.u8(0).u8(0).u8(2).fill(5, 0).le(0, 2).le(0, 2).le(kSide, 2).le(kSide, 2).u8(32).u8(0).fill(64, 0x44);
    files.push_back({"big.tga", tga.b, 32, PictureRead});

    Bytes tif = tiffHeader(kSide);
    tif.fill(64, 0x55);
    files.push_back({"big.tif", tif.b, 24, PictureRead});
    return files;
}

uint32_t liveHostBytes() {
    avxHostMemoryStats stats;
    avxHostGetMemoryStats(&stats);
    return stats.liveBytes;
}

TEST(ReaderAllocation, AShortFileClaimingALargePictureCostsItsRasterOnly) {
    for (const ShortFile& file : shortFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = ScratchPath(file.name);
        ASSERT_TRUE(WriteWholeFile(path, file.bytes));
        const uint32_t rasterBytes = kSide * RasterRowBytes(file.depth, kSide);
        // The raster (with its four spare bytes), fixed buffers of at most
        // 64 KiB and never more than the file's own length besides.
        const uint32_t budget = rasterBytes + 4 + (64u << 10) + static_cast<uint32_t>(file.bytes.size());
        Raster raster;
        const uint32_t blocks = LiveHostBlocks();
        avxHostSetMemoryLimit(liveHostBytes() + budget);
        const int32_t code = ReadPicture(path, raster);
        avxHostSetMemoryLimit(0);
        ASSERT_EQ(code, file.code);
        EXPECT_EQ(raster.Width(), static_cast<int32_t>(kSide));
        EXPECT_EQ(raster.Height(), static_cast<int32_t>(kSide));
        EXPECT_EQ(raster.Depth(), file.depth);
        EXPECT_EQ(LiveHostBlocks(), blocks);
    }
}

TEST(ReaderAllocation, PhotoshopSamplesPastTheFilesEndReadAsZero) {
    const std::vector<ShortFile> files = shortFiles();
    Raster raw, packed;
    ASSERT_TRUE(WriteWholeFile(ScratchPath(files[0].name), files[0].bytes));
    ASSERT_TRUE(WriteWholeFile(ScratchPath(files[1].name), files[1].bytes));
    ASSERT_EQ(ReadPicture(ScratchPath(files[0].name), raw), PictureUnreadable);
    ASSERT_EQ(ReadPicture(ScratchPath(files[1].name), packed), PictureRead);

    // 32 red samples arrived (high byte 0x80); the rest of the row and
    // every other row are zero.
    EXPECT_EQ(RasterColour(raw, 31, 0).r, 0x80);
    EXPECT_EQ(RasterColour(raw, 32, 0).r, 0);
    EXPECT_EQ(RasterColour(raw, 0, 1).r, 0);
    EXPECT_EQ(RasterColour(raw, 5, static_cast<int32_t>(kSide) - 1).r, 0);

    for (int32_t y : {0, 1, 2047, static_cast<int32_t>(kSide) - 1}) {
        const Colour inRun = RasterColour(packed, 127, y), pastRun = RasterColour(packed, 128, y);
        EXPECT_EQ(inRun.r, 0x40) << y;
        EXPECT_EQ(inRun.g, 0x20) << y;
        EXPECT_EQ(inRun.b, 0x10) << y;
        EXPECT_EQ(pastRun.r, 0) << y;
    }
}

// Pictures of 8192 x 8192 from files of a few bytes: refused before their
// raster is made; smaller pictures still load from short files (above).
const uint32_t kHugeSide = 8192;

struct Claim {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<Claim> claims() {
    std::vector<Claim> files;
    Bytes tga;  // the header alone
    tga.u8(0).u8(0).u8(2).fill(5, 0).le(0, 2).le(0, 2).le(kHugeSide, 2).le(kHugeSide, 2).u8(32).u8(0);
    files.push_back({"claim.tga", tga.b});

    Bytes bmp;
    bmp.text("BM").le(54 + 1000, 4).le(0, 4).le(54, 4).le(40, 4).le(kHugeSide, 4).le(kHugeSide, 4).le(1, 2).le(24, 2);
    bmp.fill(24, 0).fill(1000, 0x33);
    files.push_back({"claim.bmp", bmp.b});

    Bytes tif = tiffHeader(kHugeSide);
    tif.fill(1000, 0x55);
    files.push_back({"claim.tif", tif.b});

    Bytes psd;
    psd.text("8BPS").be(1, 2).fill(6, 0).be(3, 2).be(kHugeSide, 4).be(kHugeSide, 4).be(8, 2).be(3, 2);
    psd.be(0, 4).be(0, 4).be(0, 4).be(0, 2).fill(1000, 0x66);
    files.push_back({"claim.psd", psd.b});
    return files;
}

TEST(PictureShortFile, ClaimingFarMoreThanTheFileHoldsIsRefusedUnmade) {
    for (const Claim& file : claims()) {
        SCOPED_TRACE(file.name);
        const std::string path = ScratchPath(file.name);
        ASSERT_TRUE(WriteWholeFile(path, file.bytes));
        Raster raster;
        avxHostMemoryStats before;
        avxHostGetMemoryStats(&before);
        // Room for the readers' small buffers, none for the claimed raster.
        avxHostSetMemoryLimit(before.liveBytes + (1u << 20));
        const int32_t code = ReadPicture(path, raster);
        avxHostSetMemoryLimit(0);
        avxHostMemoryStats after;
        avxHostGetMemoryStats(&after);
        EXPECT_EQ(code, PictureUnreadable);
        EXPECT_EQ(after.failedAllocs, before.failedAllocs) << "a raster was asked for";
        EXPECT_EQ(raster.Width(), 16);
        EXPECT_EQ(raster.Height(), 16);
    }
}

TEST(PictureShortFile, TheRuleAtItsEdges) {
    const int64_t big = int64_t(kHugeSide) * kHugeSide * 4;  // 256 MiB of 32-bit pixels
    struct Case {
        uint32_t fileLength;
        int64_t pixelBytes;
        int32_t width, height, depth;
        bool holds;
    } cases[] = {
        {18, big, 8192, 8192, 32, false},
        {static_cast<uint32_t>(big / 2), big, 8192, 8192, 32, true},  // half is enough
        {static_cast<uint32_t>(big / 2 - 1), big, 8192, 8192, 32, false},
        // Rasters of up to 64 MiB load from any file, as they always did.
        {18, int64_t(4096) * 4096 * 4, 4096, 4096, 32, true},
        {18, int64_t(4097) * 4096 * 4, 4097, 4096, 32, false},
        {60, 32 * 32 * 3, 32, 32, 24, true},
        // Sizes the raster refuses itself are left to it.
        {18, big, -8192, 8192, 32, true},
        {18, 0, 8192, 0, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileLength);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(FileHoldsPixels(c.fileLength, c.pixelBytes, c.width, c.height, c.depth), c.holds);
    }
}

}  // namespace
