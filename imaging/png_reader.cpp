// ReadPng through libspng: the file is read through its stream, row by row,
// so the raster is the only picture-sized allocation.
#include "imaging/png_reader.h"

#include "base/file_stream.h"
#include "base/size_checks.h"
#include "imaging/host_buffer.h"
#include "imaging/picture_readers.h"

#include <spng.h>

namespace {

const int32_t kDecodedPixelBytes = 4;  // libspng's RGBA8

// Deflate's best case: 258 bytes from one two-bit symbol.
const uint64_t kDeflateBestRatio = 1032;

// Ancillary chunks libspng keeps (text, profiles) are never used: a fixed
// bound, not one that grows with the picture (a 32-bit host would give a
// large picture's text as much as its pixels). Ordinary profiles are far
// smaller.
const uint32_t kChunkMemoryLimit = 4u << 20;

// Adam7: the first column of each pass and the step between its columns.
const uint32_t kPassFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
const uint32_t kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

// Owns a libspng context for one read.
class SpngContext {
public:
    SpngContext() : ctx_(spng_ctx_new(0)) {}
    ~SpngContext() { spng_ctx_free(ctx_); }
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
    spng_ctx* get() const { return ctx_; }

private:
    spng_ctx* ctx_;
};

int readFromStream(spng_ctx*, void* user, void* destination, size_t length) {
    FileStream& stream = *static_cast<FileStream*>(user);
    if (length > 0x7FFFFFFFu) return SPNG_IO_ERROR;
    const int32_t wanted = static_cast<int32_t>(length);
    return stream.Read(destination, wanted) == wanted ? 0 : SPNG_IO_EOF;
}

PictureReadResult resultFor(int error) {
    switch (error) {
    case SPNG_EUSER_WIDTH:
    case SPNG_EUSER_HEIGHT:
        return PictureTooLarge;
    case SPNG_EMEM:
        return PictureNoMemory;
    default:
        return PictureUnreadable;
    }
}

uint32_t channelsOf(uint8_t colourType) {
    switch (colourType) {
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
    default: return 1;
    }
}

int32_t rasterDepthFor(const spng_ihdr& ihdr, bool transparency) {
    if (transparency || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
        ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA)
        return 32;
    return ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE ? 8 : 24;
}

// A file shorter than its pixels at deflate's best ratio cannot hold them:
// refused before the raster is made, so a small file cannot claim much memory.
bool longEnough(const spng_ihdr& ihdr, uint32_t fileLength) {
    const uint64_t pixelBits = static_cast<uint64_t>(ihdr.width) * ihdr.height * ihdr.bit_depth *
                               channelsOf(ihdr.color_type);
    return static_cast<uint64_t>(fileLength) * kDeflateBestRatio >= pixelBits / 8;
}

// Decoded RGBA pixels [first, first + step, ...) of one picture row into the raster's layout.
void storeRow(const uint8_t* rgba, uint8_t* out, int32_t depth, uint32_t width, uint32_t first,
              uint32_t step) {
    for (uint32_t x = first; x < width; x += step) {
        const uint8_t* p = rgba + x * kDecodedPixelBytes;
        switch (depth) {
        case 8:
            out[x] = p[0];  // grey: red, green and blue are equal
            break;
        case 24:
            out[3 * x] = p[2];
            out[3 * x + 1] = p[1];
            out[3 * x + 2] = p[0];
            break;
        default:
            out[4 * x] = p[2];
            out[4 * x + 1] = p[1];
            out[4 * x + 2] = p[0];
            out[4 * x + 3] = p[3];
            break;
        }
    }
}

PictureReadResult decodeRows(spng_ctx* ctx, Raster& raster, const spng_ihdr& ihdr, bool transparency) {
    uint32_t rowLength;
    if (!CheckedProduct(ihdr.width, kDecodedPixelBytes, rowLength)) return PictureTooLarge;
    HostBuffer row(rowLength);
    if (!row.Bytes()) return PictureNoMemory;
    row.Clear();
    int error = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8,
                                  SPNG_DECODE_PROGRESSIVE | (transparency ? SPNG_DECODE_TRNS : 0));
    if (error) return resultFor(error);
    const int32_t depth = raster.Depth();
    for (;;) {
        spng_row_info info;
        error = spng_get_row_info(ctx, &info);
        if (error == SPNG_EOI) return PictureRead;
        if (error) return resultFor(error);
        if (info.row_num >= ihdr.height || info.pass < 0 || info.pass > 6) return PictureUnreadable;
        error = spng_decode_row(ctx, row.Bytes(), row.Size());
        if (error && error != SPNG_EOI) return resultFor(error);
        // Interlaced passes fill only their own columns of a row.
        const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
        storeRow(row.Bytes(), raster.Row(ihdr.height - 1 - info.row_num), depth, ihdr.width,
                 interlaced ? kPassFirstColumn[info.pass] : 0, interlaced ? kPassColumnStep[info.pass] : 1);
        if (error == SPNG_EOI) return PictureRead;
    }
}

}  // namespace

PictureReadResult ReadPng(Raster& raster, FileStream& stream) {
    // The signature is read again by libspng, from the start.
    uint8_t signature[8];
    uint32_t fileLength = 0;
    PictureReadResult verdict = ReadPictureHeader(raster, stream, signature, sizeof signature, fileLength);
    if (verdict != PictureRead) return verdict;
    if (!stream.Seek(0, SeekStart)) return PictureUnreadable;
    SpngContext context;
    spng_ctx* ctx = context.get();
    if (!ctx) return PictureNoMemory;
    if (spng_set_png_stream(ctx, readFromStream, &stream) ||
        spng_set_image_limits(ctx, MaxRasterSide, MaxRasterSide))
        return PictureUnreadable;
    spng_ihdr ihdr;
    int error = spng_get_ihdr(ctx, &ihdr);
    if (error) return resultFor(error);
    if (!longEnough(ihdr, fileLength)) return PictureUnreadable;

    // libspng keeps ancillary chunks as it meets them: bounded before they are read.
    if (spng_set_chunk_limits(ctx, kChunkMemoryLimit, kChunkMemoryLimit)) return PictureUnreadable;
    spng_trns trns;
    error = spng_get_trns(ctx, &trns);
    if (error && error != SPNG_ECHUNKAVAIL) return resultFor(error);
    const bool transparency = error == 0;
    const int32_t depth = rasterDepthFor(ihdr, transparency);
    if (!raster.Create(static_cast<int32_t>(ihdr.width), static_cast<int32_t>(ihdr.height), depth))
        return PictureNoMemory;
    return decodeRows(ctx, raster, ihdr, transparency);
}
