// The checks the readers share: their start, and whether a file can hold its pixels.
#include "base/file_stream.h"
#include "imaging/picture_readers.h"

PictureReadResult ReadPictureHeader(const Raster& raster, FileStream& stream, void* header,
                                    int32_t count, uint32_t& fileLength) {
    if (!raster.Header()) return PictureNoHeader;
    const int32_t length = stream.Length();
    if (length < 0 || !stream.Seek(0, SeekStart) || stream.Read(header, count) != count)
        return PictureUnreadable;
    fileLength = static_cast<uint32_t>(length);
    return PictureRead;
}

bool FileHoldsPixels(uint32_t fileLength, int64_t pixelBytes, int32_t width, int32_t height,
                     int32_t depth) {
    if (2 * static_cast<int64_t>(fileLength) >= pixelBytes) return true;
    // Sizes the raster refuses on its own are left to it.
    if (width <= 0 || height <= 0 || depth <= 0) return true;
    return int64_t(RasterRowBytes(depth, width)) * height <= MaxShortFileRasterBytes;
}
