// Images and image formats of the host library.
#include "avx.h"

#include <new>

avxImageFormat::avxImageFormat() : bitDepth_(8), format_(avxImgFormatRGBA32) {}
avxImageFormat::~avxImageFormat() {}
void avxImageFormat::SetBitDepth(int32_t bits) { bitDepth_ = bits; }
void avxImageFormat::SetFormat(avxImgFormat format) { format_ = format; }
int32_t avxImageFormat::GetBitDepth() const { return bitDepth_; }
avxImgFormat avxImageFormat::GetFormat() const { return format_; }

avxImage::avxImage()
    : width_(0), height_(0), bitDepth_(8), format_(avxImgFormatRGBA32), data_(nullptr) {}
avxImage::~avxImage() {}

avxImage* avxImage::New() { return new (std::nothrow) avxImage(); }

void avxImage::Delete(avxImage* image) { delete image; }

void avxImage::SetFormat(const avxImageFormat* format) {
    if (format == nullptr) return;
    bitDepth_ = format->GetBitDepth();
    format_ = format->GetFormat();
}

// Negative sizes become 0, and a 0 side makes GetPixelPtr refuse every point. The block set by
// SetData is left alone, so it has to hold width * height * 4 bytes for the new size.
void avxImage::SetSize(int32_t width, int32_t height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
}

// Only the address is kept and the destructor does not free it, so the block stays the caller's.
void avxImage::SetData(void* block) { data_ = static_cast<unsigned char*>(block); }

void* avxImage::GetPixelPtr(int32_t x, int32_t y, int32_t) {
    if (data_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
    // Rows are packed at four bytes a pixel: at width 720, point (10, 2) lies at (2 * 720 + 10) *
    // 4 = 5800. Widening y first keeps the product from overflowing 32 bits.
    return data_ + (static_cast<uint64_t>(y) * static_cast<uint32_t>(width_) + x) * 4u;
}

int32_t avxImage::GetWidth() const { return width_; }
int32_t avxImage::GetHeight() const { return height_; }
void* avxImage::GetData() const { return data_; }
