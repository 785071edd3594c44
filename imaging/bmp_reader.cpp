// ReadBmp: uncompressed Windows bitmaps of 8, 16, 24 and 32 bits per pixel.
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/bmp_layout.h"
#include "imaging/picture_readers.h"

#include <cstddef>

namespace {

const uint32_t kFileHeaderBytes = sizeof(BmpFileHeaderBytes);
const uint32_t kInfoHeaderBytes = sizeof(BmpInfoHeaderBytes);

struct BmpHeader {
    uint32_t fileSize;
    uint32_t offBits;
    uint32_t infoSize;
    int32_t width;
    int32_t height;
    int32_t depth;  // bits per pixel
    uint32_t compression;
};

BmpHeader decode(const BmpHeaderBytes& b) {
    BmpHeader h;
    h.fileSize = ReadUnsigned(b.file.fileSize, 4, false);
    h.offBits = ReadUnsigned(b.file.offBits, 4, false);
    h.infoSize = ReadUnsigned(b.info.infoSize, 4, false);
    h.width = ReadInt(b.info.width, 4, false);
    h.height = ReadInt(b.info.height, 4, false);
    h.depth = ReadInt(b.info.bitCount, 2, false);
    h.compression = ReadUnsigned(b.info.compression, 4, false);
    return h;
}

// Answers PictureRead when the header describes pixels this reader can place.
PictureReadResult check(const BmpHeader& h, uint32_t fileLength) {
    if (h.compression != 0) return PictureCompressed;
    if (h.width > MaxRasterSide || h.height > MaxRasterSide) return PictureTooLarge;
    if (h.depth < 8) return PictureTooFewColours;
    // The palette follows the info header; the pixels lie inside the file.
    if (h.infoSize < kInfoHeaderBytes || h.offBits < kFileHeaderBytes + kInfoHeaderBytes ||
        h.offBits > fileLength || !RangeInside(kFileHeaderBytes, h.infoSize, h.offBits))
        return PictureUnreadable;
    // Negative sizes are the raster's to refuse.
    if (h.width > 0 && h.height > 0 &&
        !FileHoldsPixels(fileLength, int64_t(RasterRowBytes(h.depth, h.width)) * h.height, h.width,
                         h.height, h.depth))
        return PictureUnreadable;
    return PictureRead;
}

}  // namespace

PictureReadResult ReadBmp(Raster& raster, FileStream& stream) {
    BmpHeader h;
    // A negative (top-down) height is refused by the raster.
    const PictureReadResult verdict = ReadHeaderIntoRaster(raster, stream, h, decode, check);
    if (verdict != PictureRead) return verdict;

    if (raster.Palette()) {
        // Headers longer than 40 bytes (V4, V5) come before the palette.
        if (!stream.Seek(static_cast<int32_t>(kFileHeaderBytes + h.infoSize), SeekStart))
            return PictureUnreadable;
        stream.Read(raster.Palette(), BmpPaletteBytes);
    }

    uint32_t count = h.fileSize > h.offBits ? h.fileSize - h.offBits : 0;
    if (count > raster.PixelBytes()) count = raster.PixelBytes();
    if (!stream.Seek(static_cast<int32_t>(h.offBits), SeekStart)) return PictureUnreadable;
    stream.Read(raster.Pixels(), static_cast<int32_t>(count));
    return PictureRead;
}
