// Picture file reading and writing of a Raster. (Readers arrive separately.)
#include "imaging/raster.h"

int32_t Raster::LoadFile(const FileSpec&, const FileSpec*, bool) { return LoadFailed; }

int32_t Raster::ReadStream(FileStream&) { return PictureUnreadable; }

bool Raster::SaveFile(const FileSpec&, int32_t) { return false; }

bool Raster::WriteStream(FileStream&, int32_t) { return false; }
