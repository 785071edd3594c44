// Raster::WriteStream: an uncompressed Targa or BMP file of the raster.
#include "imaging/raster.h"

#include "base/byte_order.h"
#include "base/file_stream.h"
#include "imaging/bmp_layout.h"
#include "imaging/picture_format.h"
#include "imaging/targa_layout.h"

#include <cstring>

namespace {

const uint32_t kBmpHeadersBytes = sizeof(BmpFileHeaderBytes) + sizeof(BitmapInfoHeader);

// A short write counts as a failure, just like one that writes nothing.
bool writeAll(FileStream& stream, const void* bytes, int32_t count) {
    return stream.Write(bytes, count) == count;
}

bool writeTarga(const Raster& raster, FileStream& stream) {
    const int32_t bits = raster.Depth();
    TargaHeaderBytes header;
    // Header fields not set below go to the file as zero.
    std::memset(&header, 0, sizeof header);
    header.imageType = TargaTrueColour;
    WriteLittle(header.width, static_cast<uint32_t>(raster.Width()), 2);
    WriteLittle(header.height, static_cast<uint32_t>(raster.Height()), 2);
    header.bitsPerPixel = static_cast<uint8_t>(bits);
    // Attribute bits: the alpha byte of a 32-bit raster.
    header.descriptor = static_cast<uint8_t>((bits & 7) + (bits > 24 ? bits - 24 : 0));
    if (!writeAll(stream, &header, sizeof header)) return false;
    // Counts pixel bytes only, leaving out the raster's row padding: 5 pixels at 24 bits give 15
    // bytes. That is why rows are written one at a time and not as a single block.
    const int32_t rowLength = raster.Width() * bits / 8;
    for (int32_t i = 0; i < raster.Height(); ++i)
        if (!writeAll(stream, raster.Row(i), rowLength)) return false;
    return true;
}

// Unlike the Targa path, this writes the pixel block in one piece with its row padding, and copies
// the raster's own info header unchanged.
bool writeBmp(const Raster& raster, FileStream& stream) {
    const uint32_t paletteBytes = raster.Palette() ? BmpPaletteBytes : 0;
    // The pixels start right after the headers and the palette, if there is one, so this sum must
    // match what is written below.
    const uint32_t offBits = kBmpHeadersBytes + paletteBytes;
    BmpFileHeaderBytes fileHeader;
    std::memset(&fileHeader, 0, sizeof fileHeader);
    fileHeader.type[0] = 'B';
    fileHeader.type[1] = 'M';
    WriteLittle(fileHeader.fileSize, offBits + raster.PixelBytes(), 4);
    WriteLittle(fileHeader.offBits, offBits, 4);
    // The chain follows the file's layout and stops at the first failed write, leaving a partial
    // file behind.
    return writeAll(stream, &fileHeader, sizeof fileHeader) &&
           writeAll(stream, raster.Header(), sizeof(BitmapInfoHeader)) &&
           (paletteBytes == 0 || writeAll(stream, raster.Palette(), paletteBytes)) &&
           writeAll(stream, raster.Pixels(), static_cast<int32_t>(raster.PixelBytes()));
}

}  // namespace

bool Raster::WriteStream(FileStream& stream, int32_t format) {
    if (!header_) return false;
    if (format == NoFormat) return true;
    // Every format other than TargaFormat and NoFormat is written as BMP, unknown values included.
    return format == TargaFormat ? writeTarga(*this, stream) : writeBmp(*this, stream);
}
