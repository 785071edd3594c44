// ReadBmp: uncompressed Windows bitmaps of 8, 16, 24 and 32 bits per pixel.
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/picture_readers.h"

#include <cstddef>

namespace {

// BITMAPFILEHEADER (14 bytes) then BITMAPINFOHEADER (40), little-endian.
struct BmpHeaderBytes {
    uint8_t type[2];
    uint8_t fileSize[4];
    uint8_t reserved[4];
    uint8_t offBits[4];
    uint8_t infoSize[4];
    uint8_t width[4];
    uint8_t height[4];
    uint8_t planes[2];
    uint8_t bitCount[2];
    uint8_t compression[4];
    uint8_t rest[20];
};
static_assert(sizeof(BmpHeaderBytes) == 54, "BMP file and info headers are 14 + 40 bytes");

const uint32_t kInfoHeaderBytes = 40;
const int32_t kPaletteBytes = 256 * 4;

struct BmpHeader {
    uint32_t fileSize;
    uint32_t offBits;
    uint32_t infoSize;
    int32_t width;
    int32_t height;
    int32_t bitCount;
    uint32_t compression;
};

BmpHeader decode(const BmpHeaderBytes& b) {
    BmpHeader h;
    h.fileSize = ReadUnsigned(b.fileSize, 4, false);
    h.offBits = ReadUnsigned(b.offBits, 4, false);
    h.infoSize = ReadUnsigned(b.infoSize, 4, false);
    h.width = ReadInt(b.width, 4, false);
    h.height = ReadInt(b.height, 4, false);
    h.bitCount = ReadInt(b.bitCount, 2, false);
    h.compression = ReadUnsigned(b.compression, 4, false);
    return h;
}

// Answers PictureRead when the header describes pixels this reader can place.
int32_t check(const BmpHeader& h, uint32_t fileLength) {
    if (h.compression != 0) return PictureCompressed;
    if (h.width > MaxRasterSide || h.height > MaxRasterSide) return PictureTooLarge;
    if (h.bitCount < 8) return PictureTooFewColours;
    // The palette follows the info header; the pixels lie inside the file.
    if (h.infoSize < kInfoHeaderBytes || h.offBits < 14 + kInfoHeaderBytes ||
        h.offBits > fileLength || !RangeInside(14, h.infoSize, h.offBits))
        return PictureUnreadable;
    return PictureRead;
}

}  // namespace

int32_t ReadBmp(Raster& raster, FileStream& stream) {
    if (!raster.Header()) return PictureNoHeader;
    BmpHeaderBytes bytes;
    int32_t fileLength = stream.Length();
    if (fileLength < 0 || !stream.Seek(0, SeekStart) ||
        stream.Read(&bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes))
        return PictureUnreadable;
    const BmpHeader h = decode(bytes);
    int32_t verdict = check(h, static_cast<uint32_t>(fileLength));
    if (verdict != PictureRead) return verdict;

    // A negative (top-down) height is refused here too.
    if (!raster.Create(h.width, h.height, h.bitCount)) return PictureNoMemory;

    if (raster.Palette()) {
        // Headers longer than 40 bytes (V4, V5) come before the palette.
        if (!stream.Seek(static_cast<int32_t>(14 + h.infoSize), SeekStart)) return PictureUnreadable;
        stream.Read(raster.Palette(), kPaletteBytes);
    }

    uint32_t count = h.fileSize > h.offBits ? h.fileSize - h.offBits : 0;
    if (count > raster.PixelBytes()) count = raster.PixelBytes();
    if (!stream.Seek(static_cast<int32_t>(h.offBits), SeekStart)) return PictureUnreadable;
    stream.Read(raster.Pixels(), static_cast<int32_t>(count));
    return PictureRead;
}
