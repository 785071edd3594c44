// ReadPictureHeader: the start the fixed-header readers share.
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
