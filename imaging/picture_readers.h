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

// Bitmap resource of the picture shown in place of one that cannot be read.
const int32_t PlaceholderPicture = 133;

// Loads a monochrome bitmap resource into the raster as 24-bit white on black.
bool LoadPlaceholder(Raster& raster, int32_t resourceId);
