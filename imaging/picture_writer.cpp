// Raster::WriteStream: an uncompressed Targa or BMP file of the raster.
#include "imaging/raster.h"

#include "base/file_stream.h"
#include "imaging/picture_format.h"

#include <cstring>

namespace {

const uint8_t kTargaTrueColour = 2;
const uint32_t kBmpHeadersBytes = 14 + sizeof(BitmapInfoHeader);

void putLittle(uint8_t* at, uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool writeAll(FileStream& stream, const void* bytes, int32_t count) {
    return stream.Write(bytes, count) == count;
}

bool writeTarga(const Raster& raster, FileStream& stream) {
    const int32_t bits = raster.Depth();
    uint8_t header[18] = {};
    header[2] = kTargaTrueColour;
    putLittle(header + 12, static_cast<uint32_t>(raster.Width()), 2);
    putLittle(header + 14, static_cast<uint32_t>(raster.Height()), 2);
    header[16] = static_cast<uint8_t>(bits);
    // Attribute bits: the alpha byte of a 32-bit raster.
    header[17] = static_cast<uint8_t>((bits & 7) + (bits > 24 ? bits - 24 : 0));
    if (!writeAll(stream, header, sizeof header)) return false;
    const int32_t rowLength = raster.Width() * bits / 8;
    for (int32_t i = 0; i < raster.Height(); ++i)
        if (!writeAll(stream, raster.Row(i), rowLength)) return false;
    return true;
}

bool writeBmp(const Raster& raster, FileStream& stream) {
    const uint32_t paletteBytes = raster.Palette() ? 256 * 4 : 0;
    const uint32_t offBits = kBmpHeadersBytes + paletteBytes;
    uint8_t fileHeader[14] = {'B', 'M'};
    putLittle(fileHeader + 2, offBits + raster.PixelBytes(), 4);
    putLittle(fileHeader + 10, offBits, 4);
    return writeAll(stream, fileHeader, sizeof fileHeader) &&
           writeAll(stream, raster.Header(), sizeof(BitmapInfoHeader)) &&
           (paletteBytes == 0 || writeAll(stream, raster.Palette(), paletteBytes)) &&
           writeAll(stream, raster.Pixels(), static_cast<int32_t>(raster.PixelBytes()));
}

}  // namespace

bool Raster::WriteStream(FileStream& stream, int32_t format) {
    if (!header_) return false;
    if (format == NoFormat) return true;
    return format == TargaFormat ? writeTarga(*this, stream) : writeBmp(*this, stream);
}
