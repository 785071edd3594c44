// The one image type: a bottom-up device-independent bitmap whose pixel
// block comes from the host's memory service, so GDI can draw it as it is.
#pragma once

#include "base/file_spec.h"
#include "base/geometry.h"
#include "platform/platform.h"

#include <cstdint>

class FileStream;

const int32_t MaxRasterSide = 8192;

struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "a DIB header is 40 bytes");

// Result codes of the picture readers.
enum PictureReadResult : int32_t {
    PictureRead = 0,
    PictureCompressed = 1,
    PictureTooLarge = 2,
    PictureUnreadable = 3,
    PictureNoHeader = 4,
    PictureTooFewColours = 5,
    PictureNoMemory = 6,
};

// What LoadFile reports.
enum LoadFileResult : int32_t {
    LoadFailed = 0,
    LoadLoaded = 1,
    LoadPlaceholderUsed = 2,
};

class Raster final {
public:
    Raster(int32_t width, int32_t height, int32_t depth);
    // Every raster starts as 16 x 16 at 8 bits and is re-created at its working size.
    Raster() : Raster(16, 16, 8) {}
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    virtual bool Create(int32_t width, int32_t height, int32_t depth);
    virtual int32_t LoadFile(const FileSpec& picture, const FileSpec* folder, bool showErrors);
    virtual PictureReadResult ReadStream(FileStream& stream);
    virtual bool SaveFile(const FileSpec& fileRef, int32_t format);
    virtual bool WriteStream(FileStream& stream, int32_t format);
    virtual void DrawRect(const Rect& dest, const Rect& source, DeviceContext dc);
    virtual void Draw(const Rect& dest, DeviceContext dc);

    int32_t Width() const;
    int32_t Height() const;
    int32_t Depth() const;
    int32_t RowBytes() const;
    uint8_t* Row(int32_t index) const;
    void WriteRow(int32_t index, const uint8_t* source);
    void ReadRow(int32_t index, uint8_t* dest, int32_t maximum) const;

    bool CopyPixelsTo(Raster* dest, bool recreate) const;
    bool ScaleInto(Raster* dest, int32_t borderColour, int32_t borderWidth) const;
    bool FlipVertical();
    bool SwapRedBlue();
    bool SetAlpha(uint8_t value);
    bool SetEdgeAlpha(uint8_t value);
    void MakeVideoSafe();
    void FeatherAlpha();

    BitmapInfoHeader* Header() const { return header_; }
    // The 256 palette entries (blue, green, red, reserved) of an 8-bit raster; null otherwise.
    uint8_t* Palette() const;
    uint8_t* Pixels() const { return pixels_; }
    // Bytes of pixels in use: height x RowBytes (0 without a header).
    uint32_t PixelBytes() const;

private:
    BitmapInfoHeader* header_;
    uint8_t* pixels_;
};

// Row size for a depth and width: padded to a multiple of 4 bytes.
inline int32_t RasterRowBytes(int32_t depth, int32_t width) {
    return (depth / 8 * width + 3) & ~3;
}

int32_t BlitRaster(const Rect& dest, const Rect& source, DeviceContext dc, const Raster& raster);
