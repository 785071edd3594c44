// ReadTarga: uncompressed Targa files (image types 1, 2 and 3) of 8 to 32 bits.
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/picture_readers.h"

#include <cstring>

namespace {

struct TargaHeaderBytes {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint8_t mapFirst[2];
    uint8_t mapLength[2];
    uint8_t mapEntryBits;
    uint8_t xOrigin[2];
    uint8_t yOrigin[2];
    uint8_t width[2];
    uint8_t height[2];
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};
static_assert(sizeof(TargaHeaderBytes) == 18, "a Targa header is 18 bytes");

const int32_t kLastUncompressedType = 3;
const uint8_t kTopLeftOrigin = 0x20;

struct TargaHeader {
    uint32_t idLength;
    int32_t imageType;
    uint32_t mapBytes;
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    uint8_t descriptor;
};

TargaHeader decode(const TargaHeaderBytes& b) {
    TargaHeader h;
    h.idLength = b.idLength;
    h.imageType = b.imageType;
    h.mapBytes = ReadUnsigned(b.mapLength, 2, false) * b.mapEntryBits / 8;
    h.width = ReadInt(b.width, 2, false);
    h.height = ReadInt(b.height, 2, false);
    h.bitsPerPixel = b.bitsPerPixel;
    h.descriptor = b.descriptor;
    return h;
}

int32_t check(const TargaHeader& h, uint32_t fileLength) {
    if (h.bitsPerPixel < 8 || h.bitsPerPixel > 32 || h.width == 0 || h.height == 0)
        return PictureUnreadable;
    if (h.imageType > kLastUncompressedType) return PictureCompressed;
    if (h.width > MaxRasterSide || h.height > MaxRasterSide) return PictureTooLarge;
    // The ID field and the colour map must lie inside the file.
    if (!RangeInside(sizeof(TargaHeaderBytes), h.idLength + h.mapBytes, fileLength))
        return PictureUnreadable;
    return PictureRead;
}

}  // namespace

int32_t ReadTarga(Raster& raster, FileStream& stream) {
    if (!raster.Header()) return PictureNoHeader;
    TargaHeaderBytes bytes;
    int32_t fileLength = stream.Length();
    if (fileLength < 0 || !stream.Seek(0, SeekStart) ||
        stream.Read(&bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes))
        return PictureUnreadable;
    const TargaHeader h = decode(bytes);
    int32_t verdict = check(h, static_cast<uint32_t>(fileLength));
    if (verdict != PictureRead) return verdict;

    if (!raster.Create(h.width, h.height, h.bitsPerPixel)) return PictureNoMemory;

    // Colour-mapped files are shown through the raster's grey palette.
    if (!stream.Seek(static_cast<int32_t>(h.idLength + h.mapBytes), SeekCurrent))
        return PictureUnreadable;
    const int32_t rowLength = h.width * h.bitsPerPixel / 8;
    for (int32_t i = 0; i < h.height; ++i) {
        std::memset(raster.Row(i), 0, rowLength);
        stream.Read(raster.Row(i), rowLength);
    }
    if (h.descriptor & kTopLeftOrigin) raster.FlipVertical();
    return PictureRead;
}
