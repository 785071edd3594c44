// The format readers behind Raster::ReadStream. Each reads the open stream
// from its start into the raster and answers a PictureReadResult.
#pragma once

#include "imaging/raster.h"

class FileStream;

typedef int32_t (*PictureReader)(Raster& raster, FileStream& stream);

int32_t ReadBmp(Raster& raster, FileStream& stream);
int32_t ReadTarga(Raster& raster, FileStream& stream);
int32_t ReadTiff(Raster& raster, FileStream& stream);
int32_t ReadPhotoshop(Raster& raster, FileStream& stream);
int32_t ReadJpeg(Raster& raster, FileStream& stream);

// Bitmap resource of the picture shown in place of one that cannot be read.
const int32_t PlaceholderPicture = 133;

// Loads a monochrome bitmap resource into the raster as 24-bit white on black.
bool LoadPlaceholder(Raster& raster, int32_t resourceId);
