// ReadJpeg: JPEG pictures decoded by the external library straight into the raster.
#include "base/file_stream.h"
#include "imaging/jpeg_library.h"
#include "imaging/picture_readers.h"

#include <cstring>

namespace {

// A picture's verdict after the library has been released.
PictureReadResult finish(JPEG_CORE_PROPERTIES& record, PictureReadResult result) {
    JpegFree(&record);
    return result;
}

}  // namespace

PictureReadResult ReadJpeg(Raster& raster, FileStream& stream) {
    if (!JpegAvailable()) return PictureUnreadable;
    JPEG_CORE_PROPERTIES record;
    std::memset(&record, 0, sizeof record);
    if (JpegInit(&record) != 0) return finish(record, PictureCompressed);

    // The library opens the file by name; the stream is not read.
    record.JPGFile = stream.Spec().path;
    if (JpegRead(&record, IJL_JFILE_READPARAMS) != 0) return finish(record, PictureUnreadable);
    if (record.JPGHeight > MaxRasterSide || record.JPGWidth > MaxRasterSide)
        return finish(record, PictureTooLarge);
    if (!raster.Create(record.JPGWidth, record.JPGHeight, 24)) return finish(record, PictureNoMemory);

    record.DIBBytes = raster.Row(0);
    record.DIBWidth = raster.Width();
    record.DIBHeight = raster.Height();
    record.DIBChannels = 3;
    record.DIBColor = IJL_BGR;
    record.DIBPadBytes = raster.RowBytes() - 3 * raster.Width();
    record.JPGColor = record.JPGChannels == 1 ? IJL_G : IJL_YCBCR;
    // A decoding error leaves what the library wrote.
    JpegRead(&record, IJL_JFILE_READWHOLEIMAGE);
    JpegFree(&record);
    // The library delivers the top row first, into row 0.
    raster.FlipVertical();
    return PictureRead;
}
