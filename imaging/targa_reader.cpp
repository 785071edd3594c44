// ReadTarga: uncompressed Targa files (image types 1, 2 and 3) of 8 to 32 bits.
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/picture_readers.h"
#include "imaging/targa_layout.h"

#include <cstring>

namespace {

const int32_t kLastUncompressedType = TargaGreyscale;
const uint8_t kTopLeftOrigin = 0x20;

struct TargaHeader {
    uint32_t idLength;
    int32_t imageType;
    uint32_t mapBytes;
    int32_t width;
    int32_t height;
    int32_t depth;  // bits per pixel
    uint8_t descriptor;
};

TargaHeader decode(const TargaHeaderBytes& b) {
    TargaHeader h;
    h.idLength = b.idLength;
    h.imageType = b.imageType;
    h.mapBytes = ReadUnsigned(b.mapLength, 2, false) * b.mapEntryBits / 8;
    h.width = ReadInt(b.width, 2, false);
    h.height = ReadInt(b.height, 2, false);
    h.depth = b.bitsPerPixel;
    h.descriptor = b.descriptor;
    return h;
}

PictureReadResult check(const TargaHeader& h, uint32_t fileLength) {
    if (h.depth < 8 || h.depth > 32 || h.width == 0 || h.height == 0)
        return PictureUnreadable;
    if (h.imageType > kLastUncompressedType) return PictureCompressed;
    if (h.width > MaxRasterSide || h.height > MaxRasterSide) return PictureTooLarge;
    // The ID field and the colour map must lie inside the file.
    if (!RangeInside(sizeof(TargaHeaderBytes), h.idLength + h.mapBytes, fileLength))
        return PictureUnreadable;
    if (!FileHoldsPixels(fileLength, int64_t(h.width) * h.depth / 8 * h.height, h.width, h.height,
                         h.depth))
        return PictureUnreadable;
    return PictureRead;
}

}  // namespace

PictureReadResult ReadTarga(Raster& raster, FileStream& stream) {
    TargaHeader h;
    const PictureReadResult verdict = ReadHeaderIntoRaster(raster, stream, h, decode, check);
    if (verdict != PictureRead) return verdict;

    // Colour-mapped files are shown through the raster's grey palette.
    if (!stream.Seek(static_cast<int32_t>(h.idLength + h.mapBytes), SeekCurrent))
        return PictureUnreadable;
    const int32_t rowLength = h.width * h.depth / 8;
    for (int32_t i = 0; i < h.height; ++i) {
        std::memset(raster.Row(i), 0, rowLength);
        stream.Read(raster.Row(i), rowLength);
    }
    if (h.descriptor & kTopLeftOrigin) raster.FlipVertical();
    return PictureRead;
}
