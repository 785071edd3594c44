// ReadPhotoshop: the merged image of a Photoshop file, raw or PackBits,
// greyscale, indexed or RGB, 8 or 16 bits per channel.
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/host_buffer.h"
#include "imaging/packbits.h"
#include "imaging/picture_readers.h"

#include <cstring>

namespace {

struct PhotoshopHeaderBytes {
    uint8_t signature[4];
    uint8_t version[2];
    uint8_t reserved[6];
    uint8_t channels[2];
    uint8_t height[4];
    uint8_t width[4];
    uint8_t bitsPerChannel[2];
    uint8_t colourMode[2];
    uint8_t colourDataLength[4];
};
static_assert(sizeof(PhotoshopHeaderBytes) == 30, "a Photoshop header and its first length are 30 bytes");

enum ColourMode : uint32_t { BitmapMode = 0, GreyscaleMode = 1, IndexedMode = 2, RgbMode = 3 };
const uint32_t kColourDataBytes = 1536;
const uint32_t kMaxChannels = 56;
const uint32_t kStoredChannels = 4;
const int32_t kRaw = 0;
const int32_t kPackBits = 1;

struct PhotoshopImage {
    uint32_t channels;
    uint32_t height;
    uint32_t width;
    uint32_t bitsPerChannel;
    uint32_t mode;
    uint32_t colourDataLength;
    int32_t compression;
};

PhotoshopImage decode(const PhotoshopHeaderBytes& b) {
    PhotoshopImage image;
    image.channels = ReadUnsigned(b.channels, 2, true);
    image.height = ReadUnsigned(b.height, 4, true);
    image.width = ReadUnsigned(b.width, 4, true);
    image.bitsPerChannel = ReadUnsigned(b.bitsPerChannel, 2, true);
    image.mode = ReadUnsigned(b.colourMode, 2, true);
    image.colourDataLength = ReadUnsigned(b.colourDataLength, 4, true);
    image.compression = kRaw;
    return image;
}

PictureReadResult check(const PhotoshopImage& image) {
    if (image.mode > RgbMode) return PictureUnreadable;
    const uint32_t side = static_cast<uint32_t>(MaxRasterSide);
    if (image.width > side || image.height > side) return PictureTooLarge;
    if (image.channels == 0 || image.channels > kMaxChannels) return PictureUnreadable;
    if (image.mode != BitmapMode && image.bitsPerChannel != 8 && image.bitsPerChannel != 16)
        return PictureUnreadable;
    return PictureRead;
}

// Seeks forward over a section whose 32-bit length comes next.
bool skipSection(FileStream& stream) {
    uint8_t length[4];
    if (stream.Read(length, 4) != 4) return false;
    int32_t bytes = ReadInt(length, 4, true);
    return bytes <= 0 || stream.Seek(bytes, SeekCurrent);
}

// Reads the colour-mode data (what fits the buffer), the sections skipped and the compression code.
PictureReadResult readSections(FileStream& stream, HostBuffer& colourData, PhotoshopImage& image) {
    uint32_t kept = image.colourDataLength < colourData.Size() ? image.colourDataLength : colourData.Size();
    uint32_t rest = image.colourDataLength - kept;
    if (kept > 0 && stream.Read(colourData.Bytes(), static_cast<int32_t>(kept)) != static_cast<int32_t>(kept))
        return PictureUnreadable;
    if (rest > 0 && (!SeekableOffset(rest) || !stream.Seek(static_cast<int32_t>(rest), SeekCurrent)))
        return PictureUnreadable;
    if (!skipSection(stream) || !skipSection(stream)) return PictureUnreadable;
    uint8_t code[2];
    if (stream.Read(code, 2) != 2) return PictureUnreadable;
    image.compression = static_cast<int16_t>(ReadUnsigned(code, 2, true));
    if (image.compression != kRaw && image.compression != kPackBits) return PictureCompressed;
    return PictureRead;
}

// Where one channel's samples go in the raster's pixels.
struct ChannelTarget {
    uint32_t mode;
    uint32_t channel;
    uint32_t channels;
    const uint8_t* palette;  // reds, greens, blues: 256 each
};

void storeSample(uint8_t* pixel, uint8_t s, const ChannelTarget& t) {
    switch (t.mode) {
    case GreyscaleMode:
        pixel[0] = pixel[1] = pixel[2] = s;
        break;
    case IndexedMode:
        pixel[0] = t.palette[512 + s];
        pixel[1] = t.palette[256 + s];
        pixel[2] = t.palette[s];
        break;
    default:
        if (t.channel == 3 && t.channels >= 4)
            pixel[3] = s;
        else
            pixel[2 - t.channel] = s;
        break;
    }
}

// Stores one file row (top first) of samples into raster row height - 1 - r.
void storeRow(Raster& raster, uint32_t r, const uint8_t* samples, uint32_t bps, const ChannelTarget& t) {
    uint8_t* row = raster.Row(raster.Height() - 1 - static_cast<int32_t>(r));
    const uint32_t step = static_cast<uint32_t>(raster.Depth() / 8);
    const uint32_t width = static_cast<uint32_t>(raster.Width());
    // Big-endian: a 16-bit sample's first byte is its high byte.
    for (uint32_t x = 0; x < width; ++x) storeSample(row + x * step, samples[x * bps], t);
}

// Fills `got` bytes of the buffer from the stream and zeroes the rest; false when nothing came.
bool readPlane(FileStream& stream, uint8_t* plane, uint32_t bytes) {
    int32_t got = stream.Read(plane, static_cast<int32_t>(bytes));
    if (got <= 0 && bytes > 0) return false;
    std::memset(plane + got, 0, bytes - static_cast<uint32_t>(got));
    return true;
}

struct Buffers {
    HostBuffer plane;
    HostBuffer counts;
    HostBuffer row;
    Buffers(uint32_t planeBytes, uint32_t countBytes, uint32_t rowBytes)
        : plane(planeBytes), counts(countBytes), row(rowBytes) {}
};

// Stores file row r of an uncompressed plane of which only the first `held`
// bytes are kept; the rest of the row reads as zero, as past a file's end.
void storeRawRow(Raster& raster, uint32_t r, const uint8_t* plane, uint32_t held, uint8_t* spare,
                 uint32_t rowSamples, uint32_t bps, const ChannelTarget& t) {
    const uint32_t start = r * rowSamples;
    if (start <= held && rowSamples <= held - start) {
        storeRow(raster, r, plane + start, bps, t);
        return;
    }
    const uint32_t kept = start < held ? held - start : 0;
    std::memset(spare, 0, rowSamples);
    if (kept > 0) std::memcpy(spare, plane + start, kept);
    storeRow(raster, r, spare, bps, t);
}

PictureReadResult readChannels(Raster& raster, FileStream& stream, const PhotoshopImage& image,
                               const uint8_t* colourData, uint32_t fileLength) {
    const uint32_t bps = image.bitsPerChannel / 8;
    const bool packed = image.compression == kPackBits;
    // With the checked header these fit (8192 x 3 x 8192 x 2 at most); checked all the same.
    uint32_t rowSamples, planeTimesTwo, countEntries, countBytes;
    if (!CheckedProduct(image.width, bps, rowSamples) ||
        !CheckedProduct3(image.height, 3, rowSamples, planeTimesTwo) ||
        !CheckedProduct(image.channels, image.height, countEntries) ||
        !CheckedProduct(countEntries, 2, countBytes) || !CheckedSum(countBytes, 64, countBytes))
        return PictureNoMemory;
    const uint32_t planeBytes = planeTimesTwo / 2;
    // No channel brings more bytes than the file holds, so the plane is never
    // larger than the file, whatever size the header claims: a short file
    // claiming a large picture costs the raster and no more.
    const uint32_t planeHeld = planeBytes < fileLength ? planeBytes : fileLength;
    Buffers buffers(planeHeld, packed ? countBytes : 0, rowSamples);
    if (!buffers.plane.Bytes() || !buffers.row.Bytes() || (packed && !buffers.counts.Bytes()))
        return PictureNoMemory;
    const uint8_t* counts = buffers.counts.Bytes();
    const int32_t tableBytes = static_cast<int32_t>(countEntries * 2);
    if (packed && stream.Read(buffers.counts.Bytes(), tableBytes) != tableBytes)
        return PictureUnreadable;

    const uint32_t stored = image.channels < kStoredChannels ? image.channels : kStoredChannels;
    for (uint32_t ch = 0; ch < stored; ++ch) {
        ChannelTarget target = {image.mode, ch, image.channels, colourData};
        uint32_t channelBytes = image.height * rowSamples;
        if (packed) {
            channelBytes = 0;
            for (uint32_t r = 0; r < image.height; ++r)
                channelBytes += ReadUnsigned(counts + 2 * (ch * image.height + r), 2, true);
            // Counts that do not fit the plane cannot belong to this picture.
            if (channelBytes > planeBytes) return PictureUnreadable;
        }
        uint8_t* plane = buffers.plane.Bytes();
        if (!readPlane(stream, plane, channelBytes < planeHeld ? channelBytes : planeHeld))
            return PictureUnreadable;
        uint32_t at = 0;
        for (uint32_t r = 0; r < image.height; ++r) {
            if (packed) {
                uint32_t n = ReadUnsigned(counts + 2 * (ch * image.height + r), 2, true);
                // Bytes past the plane were past the file: zeroes, which decode to zeroes.
                const uint32_t held = at < planeHeld ? planeHeld - at : 0;
                std::memset(buffers.row.Bytes(), 0, rowSamples);
                UnpackBits(buffers.row.Bytes(), plane + (held > 0 ? at : 0),
                           static_cast<int32_t>(n < held ? n : held), static_cast<int32_t>(rowSamples));
                at += n;
                storeRow(raster, r, buffers.row.Bytes(), bps, target);
            } else {
                storeRawRow(raster, r, plane, planeHeld, buffers.row.Bytes(), rowSamples, bps, target);
            }
        }
    }
    return PictureRead;
}

}  // namespace

PictureReadResult ReadPhotoshop(Raster& raster, FileStream& stream) {
    PhotoshopHeaderBytes bytes;
    uint32_t fileLength = 0;
    PictureReadResult verdict = ReadPictureHeader(raster, stream, &bytes, sizeof bytes, fileLength);
    if (verdict != PictureRead) return verdict;
    HostBuffer colourData(kColourDataBytes);
    if (!colourData.Bytes()) return PictureNoMemory;
    colourData.Clear();

    PhotoshopImage image = decode(bytes);
    verdict = check(image);
    if (verdict == PictureRead) verdict = readSections(stream, colourData, image);
    if (verdict != PictureRead) return verdict;
    const int32_t width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    const int32_t depth = image.channels >= 4 ? 32 : 24;
    // Raw channels lie one after the other, each row of whole bytes.
    const int64_t rowBytes = (int64_t(image.width) * image.bitsPerChannel + 7) / 8;
    if (image.compression == kRaw &&
        !FileHoldsPixels(fileLength, rowBytes * image.height * image.channels, width, height, depth))
        return PictureUnreadable;
    if (!raster.Create(width, height, depth)) return PictureNoMemory;
    // A bitmap-mode picture stays as created: black.
    if (image.mode == BitmapMode) return PictureRead;
    return readChannels(raster, stream, image, colourData.Bytes(), fileLength);
}
