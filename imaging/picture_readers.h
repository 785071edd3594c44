// The format readers behind Raster::ReadStream. Each reads the open stream
// from its start into the raster and answers a PictureReadResult.
#pragma once

#include "imaging/raster.h"

class FileStream;

typedef PictureReadResult (*PictureReader)(Raster& raster, FileStream& stream);

PictureReadResult ReadBmp(Raster& raster, FileStream& stream);
PictureReadResult ReadTarga(Raster& raster, FileStream& stream);
PictureReadResult ReadTiff(Raster& raster, FileStream& stream);
PictureReadResult ReadPhotoshop(Raster& raster, FileStream& stream);
PictureReadResult ReadJpeg(Raster& raster, FileStream& stream);

// How the readers with a fixed header start: the raster must have its header
// (PictureNoHeader), and the file's length and its first `count` bytes, into
// `header`, must be read (PictureUnreadable). PictureRead when both are.
PictureReadResult ReadPictureHeader(const Raster& raster, FileStream& stream, void* header,
                                    int32_t count, uint32_t& fileLength);

// ReadPictureHeader of a header laid out as HeaderBytes, its fields decoded
// into `header` and checked against the file's length, then the raster
// created at the header's width, height and depth (PictureNoMemory when it
// cannot be).
template <typename HeaderBytes, typename Header>
PictureReadResult ReadHeaderIntoRaster(Raster& raster, FileStream& stream, Header& header,
                                       Header (*decode)(const HeaderBytes&),
                                       PictureReadResult (*check)(const Header&, uint32_t)) {
    HeaderBytes bytes;
    uint32_t fileLength = 0;
    PictureReadResult verdict = ReadPictureHeader(raster, stream, &bytes, sizeof bytes, fileLength);
    if (verdict != PictureRead) return verdict;
    header = decode(bytes);
    verdict = check(header, fileLength);
    if (verdict != PictureRead) return verdict;
    return raster.Create(header.width, header.height, header.depth) ? PictureRead : PictureNoMemory;
}

// Whether a file of `fileLength` bytes can be the uncompressed picture it
// claims: `pixelBytes` of pixel data for a raster of width x height x depth.
// Refused, before the raster is made, is a file holding less than half of its
// pixel data whose raster would be larger than MaxShortFileRasterBytes
// (4096 x 4096 at 32 bits). A file cut by a few rows still loads, the rest
// reading as zero, and so does any short file of a smaller picture.
const int64_t MaxShortFileRasterBytes = int64_t(64) << 20;
bool FileHoldsPixels(uint32_t fileLength, int64_t pixelBytes, int32_t width, int32_t height,
                     int32_t depth);

// Bitmap resource of the picture shown in place of one that cannot be read.
const int32_t PlaceholderPicture = 133;

// Loads a monochrome bitmap resource into the raster as 24-bit white on black.
bool LoadPlaceholder(Raster& raster, int32_t resourceId);
