// ReadTarga: Targa files of 8 to 32 bits, uncompressed (image types 1, 2 and 3)
// or run-length encoded (types 9, 10 and 11).
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/picture_readers.h"
#include "imaging/targa_layout.h"

#include <cstring>

namespace {

const int32_t kLastUncompressedType = TargaGreyscale;
// The same three, their pixels in run-length packets.
const int32_t kFirstRunLengthType = 9;
const int32_t kLastRunLengthType = 11;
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

bool runLength(const TargaHeader& h) {
    return h.imageType >= kFirstRunLengthType && h.imageType <= kLastRunLengthType;
}

const uint8_t kRepeatPacket = 0x80;
const uint8_t kPacketCount = 0x7F;
const int32_t kMaxPixelBytes = 4;
const int64_t kLongestPacket = 128;

// Whether the file, after its header, ID and map, can hold the picture's
// packets at their most compact: every one a run of the longest kind. A
// run-length file cut short is never read, so one too short is refused
// before its raster is made.
bool holdsRuns(const TargaHeader& h, uint32_t fileLength) {
    const int64_t packets = (int64_t(h.width) * h.height + kLongestPacket - 1) / kLongestPacket;
    return int64_t(fileLength) - int64_t(sizeof(TargaHeaderBytes)) - h.idLength - h.mapBytes >=
           packets * (1 + h.depth / 8);
}

PictureReadResult check(const TargaHeader& h, uint32_t fileLength) {
    if (h.depth < 8 || h.depth > 32 || h.width == 0 || h.height == 0)
        return PictureUnreadable;
    // Runs are decoded in whole-byte pixels only.
    if (h.imageType > kLastUncompressedType && (!runLength(h) || h.depth % 8 != 0))
        return PictureCompressed;
    if (h.width > MaxRasterSide || h.height > MaxRasterSide) return PictureTooLarge;
    // The ID field and the colour map must lie inside the file.
    if (!RangeInside(sizeof(TargaHeaderBytes), h.idLength + h.mapBytes, fileLength))
        return PictureUnreadable;
    if (runLength(h) ? !holdsRuns(h, fileLength)
                     : !FileHoldsPixels(fileLength, int64_t(h.width) * h.depth / 8 * h.height, h.width,
                                        h.height, h.depth))
        return PictureUnreadable;
    return PictureRead;
}

// The stream read through a small buffer: run-length packets are a byte or a
// few long, and one read each would make a large picture cost a read per pixel.
class PacketSource {
public:
    explicit PacketSource(FileStream& stream) : stream_(stream) {}

    // Copies the next `count` bytes out; false when the file ends first.
    bool take(uint8_t* out, int32_t count) {
        while (count > 0) {
            if (next_ == end_ && !refill()) return false;
            int32_t n = end_ - next_ < count ? end_ - next_ : count;
            std::memcpy(out, buffer_ + next_, n);
            next_ += n;
            out += n;
            count -= n;
        }
        return true;
    }

private:
    bool refill() {
        int32_t n = stream_.Read(buffer_, sizeof buffer_);
        next_ = 0;
        end_ = n > 0 ? n : 0;
        return end_ > 0;
    }

    FileStream& stream_;
    uint8_t buffer_[4096];
    int32_t next_ = 0;
    int32_t end_ = 0;
};

// Decodes run-length packets into raster rows 0, 1, ... in file order. A
// packet may run on from one row into the next; one that runs past the last
// row, or a file that ends before the picture is complete, is refused.
PictureReadResult readRuns(Raster& raster, FileStream& stream, const TargaHeader& h) {
    const int32_t pixelBytes = h.depth / 8;
    PacketSource source(stream);
    int32_t row = 0, column = 0;
    while (row < h.height) {
        uint8_t header;
        if (!source.take(&header, 1)) return PictureUnreadable;
        int32_t count = (header & kPacketCount) + 1;
        const bool repeat = (header & kRepeatPacket) != 0;
        uint8_t pixel[kMaxPixelBytes];
        if (repeat && !source.take(pixel, pixelBytes)) return PictureUnreadable;
        while (count > 0) {
            if (row == h.height) return PictureUnreadable;
            const int32_t n = count < h.width - column ? count : h.width - column;
            uint8_t* out = raster.Row(row) + column * pixelBytes;
            if (!repeat) {
                if (!source.take(out, n * pixelBytes)) return PictureUnreadable;
            } else {
                for (int32_t i = 0; i < n; ++i) std::memcpy(out + i * pixelBytes, pixel, pixelBytes);
            }
            count -= n;
            column += n;
            if (column == h.width) {
                column = 0;
                ++row;
            }
        }
    }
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
    if (runLength(h)) {
        const PictureReadResult runs = readRuns(raster, stream, h);
        if (runs != PictureRead) return runs;
    } else {
        const int32_t rowLength = h.width * h.depth / 8;
        for (int32_t i = 0; i < h.height; ++i) {
            std::memset(raster.Row(i), 0, rowLength);
            stream.Read(raster.Row(i), rowLength);
        }
    }
    if (h.descriptor & kTopLeftOrigin) raster.FlipVertical();
    return PictureRead;
}
