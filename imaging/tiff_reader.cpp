// ReadTiff: uncompressed baseline TIFF with 8-bit chunky samples, one or
// several strips, either byte order.
#include "base/byte_order.h"
#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/host_buffer.h"
#include "imaging/picture_readers.h"

namespace {

const uint32_t kWindowBytes = 4096;

struct TiffHeaderBytes {
    uint8_t byteOrder[2];
    uint8_t magic[2];
    uint8_t directoryOffset[4];
};
static_assert(sizeof(TiffHeaderBytes) == 8, "a TIFF header is 8 bytes");

struct TiffEntryBytes {
    uint8_t tag[2];
    uint8_t type[2];
    uint8_t count[4];
    uint8_t value[4];
};
static_assert(sizeof(TiffEntryBytes) == 12, "a TIFF directory entry is 12 bytes");
// A directory is its entry count, then the entries.
const uint32_t kEntryCountBytes = 2;

enum TiffTag : uint32_t {
    ImageWidth = 256,
    ImageLength = 257,
    Compression = 259,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
};
enum TiffType : uint32_t { TypeShort = 3, TypeLong = 4 };
const uint32_t kUncompressed = 1;
const uint32_t kMaxSamples = 4;

// What the directory says, starting from the values a file without the tag gets.
struct TiffImage {
    uint32_t width = 32;
    uint32_t height = 32;
    uint32_t samples = 3;
    uint32_t rowsPerStrip = 8192;
    uint32_t stripCount = 1;
    uint32_t offsetSize = 2;
    // The single strip's offset, or the file position of the offset table.
    uint32_t stripValue = 1;
    // Offsets that fit the entry's value field are stored there.
    uint8_t inlineOffsets[4] = {};
    bool offsetsInline = false;
};

PictureReadResult applyEntry(const TiffEntryBytes& e, bool big, TiffImage& image) {
    const uint32_t tag = ReadUnsigned(e.tag, 2, big);
    const uint32_t type = ReadUnsigned(e.type, 2, big);
    const uint32_t count = ReadUnsigned(e.count, 4, big);
    const uint32_t value = ReadUnsigned(e.value, type == TypeLong ? 4 : 2, big);
    switch (tag) {
    case ImageWidth:
        image.width = value;
        if (value > static_cast<uint32_t>(MaxRasterSide)) return PictureTooLarge;
        break;
    case ImageLength:
        image.height = value;
        if (value > static_cast<uint32_t>(MaxRasterSide)) return PictureTooLarge;
        break;
    case Compression:
        if (value != kUncompressed) return PictureCompressed;
        break;
    case StripOffsets:
        image.offsetSize = type == TypeShort ? 2 : 4;
        image.stripCount = count;
        // A single SHORT offset sits in the first two bytes whatever the byte order.
        image.stripValue = count == 1 ? value : ReadUnsigned(e.value, 4, big);
        image.offsetsInline = count > 1 && count <= sizeof e.value / image.offsetSize;
        for (uint32_t i = 0; i < sizeof e.value; ++i) image.inlineOffsets[i] = e.value[i];
        break;
    case SamplesPerPixel:
        image.samples = value;
        break;
    case RowsPerStrip:
        image.rowsPerStrip = value;
        break;
    default:
        break;
    }
    return PictureRead;
}

// Reads the directory that starts `start` bytes into the window.
PictureReadResult readDirectory(const uint8_t* window, uint32_t start, bool big, TiffImage& image) {
    if (!RangeInside(start, kEntryCountBytes, kWindowBytes)) return PictureUnreadable;
    const uint32_t entries = ReadUnsigned(window + start, kEntryCountBytes, big);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t at = start + kEntryCountBytes + sizeof(TiffEntryBytes) * i;
        if (!RangeInside(at, sizeof(TiffEntryBytes), kWindowBytes)) break;
        PictureReadResult verdict = applyEntry(*reinterpret_cast<const TiffEntryBytes*>(window + at), big, image);
        if (verdict != PictureRead) return verdict;
    }
    return PictureRead;
}

PictureReadResult check(const TiffImage& image) {
    if (image.samples < 1 || image.samples > kMaxSamples) return PictureUnreadable;
    if (image.stripCount == 0 || (image.stripCount > 1 && image.rowsPerStrip == 0))
        return PictureUnreadable;
    return PictureRead;
}

// Reads rows [first, end) of the raster from the stream's position; stops at a failed read.
void readRows(Raster& raster, FileStream& stream, uint32_t first, uint32_t end, int32_t rowLength) {
    for (uint32_t row = first; row < end; ++row)
        if (stream.Read(raster.Row(static_cast<int32_t>(row)), rowLength) <= 0) return;
}

bool stripOffset(FileStream& stream, const TiffImage& image, bool big, uint32_t strip, uint32_t& offset) {
    uint8_t bytes[4] = {};
    if (image.offsetsInline) {
        offset = ReadUnsigned(image.inlineOffsets + strip * image.offsetSize, image.offsetSize, big);
        return true;
    }
    uint32_t skip, position;
    if (!CheckedProduct(strip, image.offsetSize, skip) || !CheckedSum(image.stripValue, skip, position) ||
        !SeekableOffset(position) || !stream.Seek(static_cast<int32_t>(position), SeekStart) ||
        stream.Read(bytes, static_cast<int32_t>(image.offsetSize)) != static_cast<int32_t>(image.offsetSize))
        return false;
    offset = ReadUnsigned(bytes, static_cast<int32_t>(image.offsetSize), big);
    return true;
}

void readStrips(Raster& raster, FileStream& stream, const TiffImage& image, bool big) {
    const uint32_t height = static_cast<uint32_t>(raster.Height());
    const int32_t rowLength = raster.Width() * raster.Depth() / 8;
    if (image.stripCount == 1) {
        if (SeekableOffset(image.stripValue) && stream.Seek(static_cast<int32_t>(image.stripValue), SeekStart))
            readRows(raster, stream, 0, height, rowLength);
        return;
    }
    // Rows per strip may exceed the picture: the first strip then holds every row.
    for (uint32_t strip = 0; strip < image.stripCount; ++strip) {
        uint32_t first;
        if (!CheckedProduct(strip, image.rowsPerStrip, first) || first >= height) return;
        uint32_t offset;
        if (!stripOffset(stream, image, big, strip, offset)) return;
        uint32_t end = height - first < image.rowsPerStrip ? height : first + image.rowsPerStrip;
        if (SeekableOffset(offset) && stream.Seek(static_cast<int32_t>(offset), SeekStart))
            readRows(raster, stream, first, end, rowLength);
    }
}

// Reads the file's header and directory into `image`, through the 4096-byte window.
PictureReadResult readImageFileDirectory(FileStream& stream, uint8_t* window, bool& big, TiffImage& image) {
    int32_t got = stream.Seek(0, SeekStart) ? stream.Read(window, kWindowBytes) : -1;
    if (got < static_cast<int32_t>(sizeof(TiffHeaderBytes))) return PictureUnreadable;
    const TiffHeaderBytes& header = *reinterpret_cast<const TiffHeaderBytes*>(window);
    if (header.byteOrder[0] == 'I' && header.magic[0] == 0x2A)
        big = false;
    else if (header.byteOrder[0] == 'M' && header.magic[1] == 0x2A)
        big = true;
    else
        return PictureUnreadable;
    uint32_t directory = ReadUnsigned(header.directoryOffset, 4, big);
    if (directory >= kWindowBytes) {
        // A directory past the first window gets a window of its own.
        if (!SeekableOffset(directory) || !stream.Seek(static_cast<int32_t>(directory), SeekStart))
            return PictureUnreadable;
        for (uint32_t i = 0; i < kWindowBytes; ++i) window[i] = 0;
        if (stream.Read(window, kWindowBytes) < 2) return PictureUnreadable;
        directory = 0;
    }
    return readDirectory(window, directory, big, image);
}

}  // namespace

PictureReadResult ReadTiff(Raster& raster, FileStream& stream) {
    if (!raster.Header()) return PictureNoHeader;
    TiffImage image;
    bool big = false;
    {
        HostBuffer window(kWindowBytes);
        if (!window.Bytes()) return PictureNoMemory;
        // A file shorter than the window leaves zeroes, which no entry reads as a tag.
        window.Clear();
        PictureReadResult verdict = readImageFileDirectory(stream, window.Bytes(), big, image);
        if (verdict == PictureRead) verdict = check(image);
        if (verdict != PictureRead) return verdict;
    }
    const int32_t fileLength = stream.Length();
    const int32_t width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    const int32_t depth = static_cast<int32_t>(8 * image.samples);
    if (fileLength < 0 || !FileHoldsPixels(static_cast<uint32_t>(fileLength),
                                           int64_t(image.width) * image.samples * image.height, width,
                                           height, depth))
        return PictureUnreadable;
    if (!raster.Create(width, height, depth)) return PictureNoMemory;
    readStrips(raster, stream, image, big);
    // File rows are red-green-blue and top first.
    raster.SwapRedBlue();
    raster.FlipVertical();
    return PictureRead;
}
