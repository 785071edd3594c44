/*
 * Holds a picture as a bitmap header and a separate pixel block, and copies, scales, recolours and
 * draws it. Create builds both blocks, and the other methods find their bytes through the size and
 * depth in the header. A null header marks an empty raster: methods then do nothing or report
 * zero, null or false. Scaling reads and writes through scratch rows, while the colour and alpha
 * methods change the pixels in place. Drawing hands the header and pixels to the platform as they
 * are.
 */
#include "imaging/raster.h"

#include "imaging/host_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const int32_t kPaletteEntries = 256;
const int32_t kPixelsPerMeter = 1600;

// Video-safe colours: bytes outside [lowest, highest] trigger the squeeze
// v -> (scale v + offset) / 100, which maps 0..255 onto 15..234.
const int32_t VideoSafeLowest = 18;
const int32_t VideoSafeHighest = 234;
// Traced at the ends: 0 gives 1548 / 100 = 15, and 255 gives 23478 / 100 = 234.
const int32_t VideoSafeScale = 86;
const int32_t VideoSafeOffset = 1548;

bool supportedDepth(int32_t depth) {
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Scratch rows are 4 x width + 32 bytes, enough for any row of the raster.
uint8_t* allocScratchRow(int32_t width) {
    // Zero-filled, so padding bytes copied out with a whole row are defined. The caller releases
    // the row with std::free.
    return static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * 4 + 32, 1));
}

}  // namespace

// Both pointers must be null before Create, which tests the header and frees both. A failed Create
// leaves an empty raster, which shows as a null Header().
Raster::Raster(int32_t width, int32_t height, int32_t depth) : header_(nullptr), pixels_(nullptr) {
    Raster::Create(width, height, depth);
}

Raster::~Raster() {
    // The header was allocated as a byte array with its palette behind it, so it is deleted as
    // one; the pixels go back to the host's allocator.
    delete[] reinterpret_cast<uint8_t*>(header_);
    HostFree(pixels_);
}

// A refused size or depth leaves the old raster intact, but a failed allocation leaves it empty,
// because the old blocks are already gone by then.
bool Raster::Create(int32_t width, int32_t height, int32_t depth) {
    // A matching raster is kept with its present pixels and palette, so a caller that needs black
    // must clear it.
    if (header_ != nullptr && width == Width() && height == Height() && depth == Depth())
        return true;
    if (width < 1 || width > MaxRasterSide || height < 1 || height > MaxRasterSide) return false;
    // Other depths would make rows shorter than the readers' row arithmetic.
    if (!supportedDepth(depth)) return false;
    int32_t entries = depth == 8 ? kPaletteEntries : 0;

    // The old blocks go first, so old and new pixels never take up memory together. Pointers are
    // nulled at once because the failure returns below would otherwise leave them dangling.
    delete[] reinterpret_cast<uint8_t*>(header_);
    header_ = nullptr;
    HostFree(pixels_);
    pixels_ = nullptr;

    // Header and palette share one block: 40 + 4 x 256 = 1064 bytes at 8 bits, 40 at other depths.
    uint8_t* headerBlock = new (std::nothrow) uint8_t[sizeof(BitmapInfoHeader) + 4 * entries];
    if (headerBlock == nullptr) return false;
    // At most 8192 rows of 32 KiB: the product stays far below 2^32.
    uint32_t bytes = static_cast<uint32_t>(height) * RasterRowBytes(depth, width);
    uint8_t* pixels = static_cast<uint8_t*>(HostAllocate(bytes + 4));
    if (pixels == nullptr) {
        delete[] headerBlock;
        return false;
    }
    std::memset(pixels, 0, bytes);

    BitmapInfoHeader* header = reinterpret_cast<BitmapInfoHeader*>(headerBlock);
    std::memset(header, 0, sizeof *header);
    header->biSize = sizeof(BitmapInfoHeader);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<uint16_t>(depth);
    header->biXPelsPerMeter = kPixelsPerMeter;
    header->biYPelsPerMeter = kPixelsPerMeter;
    uint8_t* palette = headerBlock + sizeof(BitmapInfoHeader);
    // A grey ramp: entry i has blue, green and red equal to i, so an 8-bit pixel value is its own
    // brightness.
    for (int32_t i = 0; i < entries; ++i) {
        palette[4 * i + 0] = static_cast<uint8_t>(i);
        palette[4 * i + 1] = static_cast<uint8_t>(i);
        palette[4 * i + 2] = static_cast<uint8_t>(i);
        palette[4 * i + 3] = 0;
    }
    // Set only once both allocations have succeeded, so a non-null header implies a pixel block.
    header_ = header;
    pixels_ = pixels;
    return true;
}

int32_t Raster::Width() const { return header_ ? header_->biWidth : 0; }

int32_t Raster::Height() const {
    if (!header_) return 0;
    return header_->biHeight < 0 ? -header_->biHeight : header_->biHeight;
}

int32_t Raster::Depth() const { return header_ ? header_->biBitCount : 0; }

int32_t Raster::RowBytes() const { return header_ ? RasterRowBytes(Depth(), Width()) : 0; }

uint32_t Raster::PixelBytes() const {
    return header_ ? static_cast<uint32_t>(Height()) * RowBytes() : 0;
}

uint8_t* Raster::Palette() const {
    if (!header_ || Depth() != 8) return nullptr;
    return reinterpret_cast<uint8_t*>(header_) + sizeof(BitmapInfoHeader);
}

// Row 0 is the bottom of the picture. The index is not checked: it must lie in 0 to Height() - 1.
uint8_t* Raster::Row(int32_t index) const {
    if (!header_) return nullptr;
    return pixels_ + static_cast<uint32_t>(index) * RowBytes();
}

// The source must supply RowBytes() bytes, padding included: 16 for a 24-bit row of 5 pixels, not
// 15.
void Raster::WriteRow(int32_t index, const uint8_t* source) {
    if (!header_ || source == nullptr) return;
    std::memcpy(Row(index), source, RowBytes());
}

void Raster::ReadRow(int32_t index, uint8_t* dest, int32_t maximum) const {
    if (!header_ || dest == nullptr || maximum <= 0) return;
    // Copies the shorter of the row and the buffer; any rest of the buffer is left untouched.
    int32_t n = RowBytes() < maximum ? RowBytes() : maximum;
    std::memcpy(dest, Row(index), n);
}

// Copies pixel bytes only: the destination keeps its own header and palette. With recreate it
// first takes on this raster's size and depth.
bool Raster::CopyPixelsTo(Raster* dest, bool recreate) const {
    if (dest == nullptr || !header_) return false;
    if (recreate && !dest->Create(Width(), Height(), Depth())) return false;
    if (!dest->header_) return true;
    // Without re-creation the caller promises equal sizes; never copy past either block.
    uint32_t n = PixelBytes() < dest->PixelBytes() ? PixelBytes() : dest->PixelBytes();
    std::memcpy(dest->pixels_, pixels_, n);
    return true;
}

// Nearest-neighbour scaling: each destination pixel inside the border takes one source pixel, with
// no blending. Colours pass through three bytes in stored order, blue first, which lets source and
// destination differ in depth.
bool Raster::ScaleInto(Raster* dest, int32_t borderColour, int32_t border) const {
    if (dest == nullptr || !header_ || !dest->header_) return false;
    const int32_t sw = Width(), sh = Height(), sd = Depth();
    const int32_t dw = dest->Width(), dh = dest->Height(), dd = dest->Depth();
    if (sd == dd && sh == dh && sw == dw && border == 0) return CopyPixelsTo(dest, false);

    uint8_t* sourceRow = allocScratchRow(sw);
    uint8_t* destRow = allocScratchRow(dw);
    if (!sourceRow || !destRow) {
        std::free(sourceRow);
        std::free(destRow);
        return false;
    }
    // A border that uses up the whole side gives 0 instead of a division by zero or less; no pixel
    // then counts as inside. With 100 source rows, 60 destination rows and a border of 5, the
    // scale is 100 / 50 = 2.
    const double yScale = dh - 2 * border > 0 ? static_cast<double>(sh) / (dh - 2 * border) : 0.0;
    const double xScale = dw - 2 * border > 0 ? static_cast<double>(sw) / (dw - 2 * border) : 0.0;
    // The border colour has blue in its third byte and red in its lowest: 0x102030 stores 0x10,
    // 0x20, 0x30.
    const uint8_t b0 = static_cast<uint8_t>(borderColour >> 16);
    const uint8_t b1 = static_cast<uint8_t>(borderColour >> 8);
    const uint8_t b2 = static_cast<uint8_t>(borderColour);
    const uint8_t* palette = Palette();
    const int32_t sourceStep = sd / 8;

    for (int32_t i = 0; i < dh; ++i) {
        bool rowInside = i >= border && i < dh - border;
        if (rowInside) {
            // Continuing that example, row 5 reads source row 0 and row 54 reads row 98.
            int32_t sy = static_cast<int32_t>((i - border) * yScale);
            // Guards against floating-point rounding that would step past the last row.
            if (sy >= sh) sy = sh - 1;
            ReadRow(sy, sourceRow, sw * 4 + 32);
        }
        for (int32_t j = 0; j < dw; ++j) {
            // Alpha stays 0 for border pixels and for sources without alpha, so a caller that
            // wants an opaque 32-bit result must set it afterwards.
            uint8_t c0, c1, c2, alpha = 0;
            if (!rowInside || j < border || j >= dw - border) {
                c0 = b0;
                c1 = b1;
                c2 = b2;
            } else {
                int32_t sx = static_cast<int32_t>((j - border) * xScale);
                if (sx >= sw) sx = sw - 1;
                if (sd == 8) {
                    const uint8_t* entry = palette + 4 * sourceRow[sx];
                    c0 = entry[0];
                    c1 = entry[1];
                    c2 = entry[2];
                } else if (sd == 16) {
                    // Pixels are put together low byte first, whatever the host's byte order.
                    uint32_t v = sourceRow[2 * sx] | (sourceRow[2 * sx + 1] << 8);
                    c0 = static_cast<uint8_t>((v * 8) & 255);
                    c1 = static_cast<uint8_t>((v / 4) & 255);
                    c2 = static_cast<uint8_t>((v / 128) & 255);
                } else {
                    const uint8_t* p = sourceRow + sx * sourceStep;
                    c0 = p[0];
                    c1 = p[1];
                    c2 = p[2];
                    if (sd == 32) alpha = p[3];
                }
            }
            if (dd == 16) {
                // Keeps the top five bits of each colour: blue in bits 0-4, green in 5-9, red in
                // 10-14. White gives 0x1F | 0x3E0 | 0x7C00 = 0x7FFF.
                uint32_t w = ((c0 & 0xF8u) >> 3) | ((c1 & 0xF8u) << 2) | ((c2 & 0xF8u) << 7);
                destRow[2 * j] = static_cast<uint8_t>(w);
                destRow[2 * j + 1] = static_cast<uint8_t>(w >> 8);
            } else if (dd == 24) {
                destRow[3 * j] = c0;
                destRow[3 * j + 1] = c1;
                destRow[3 * j + 2] = c2;
            } else if (dd == 32) {
                destRow[4 * j] = c0;
                destRow[4 * j + 1] = c1;
                destRow[4 * j + 2] = c2;
                destRow[4 * j + 3] = alpha;
            }
        }
        dest->WriteRow(i, destRow);
    }
    std::free(sourceRow);
    std::free(destRow);
    return true;
}

bool Raster::FlipVertical() {
    if (!header_) return false;
    const int32_t h = Height(), n = RowBytes();
    uint8_t* a = allocScratchRow(Width());
    uint8_t* b = allocScratchRow(Width());
    if (!a || !b) {
        std::free(a);
        std::free(b);
        return false;
    }
    // Swaps rows from the outside in; with 5 rows it swaps 0 with 4 and 1 with 3, and the middle
    // row stays. Going past half would swap them back.
    for (int32_t i = 0; i < h / 2; ++i) {
        std::memcpy(a, Row(i), n);
        std::memcpy(b, Row(h - 1 - i), n);
        std::memcpy(Row(i), b, n);
        std::memcpy(Row(h - 1 - i), a, n);
    }
    std::free(a);
    std::free(b);
    return true;
}

bool Raster::SwapRedBlue() {
    if (!header_) return false;
    // 8-bit and 16-bit rasters count as success but are left unchanged.
    if (Depth() < 24) return true;
    const int32_t step = Depth() / 8, w = Width(), h = Height();
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = Row(i);
        for (int32_t j = 0; j < w; ++j) {
            uint8_t t = row[j * step];
            row[j * step] = row[j * step + 2];
            row[j * step + 2] = t;
        }
    }
    return true;
}

bool Raster::SetAlpha(uint8_t value) {
    if (!header_ || Depth() != 32) return false;
    const int32_t w = Width(), h = Height();
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = Row(i);
        for (int32_t j = 0; j < w; ++j) row[4 * j + 3] = value;
    }
    return true;
}

// Marks a ring one pixel wide: the whole first and last rows, and the end pixels of the rows
// between.
bool Raster::SetEdgeAlpha(uint8_t value) {
    if (!header_ || Depth() != 32) return false;
    const int32_t w = Width(), h = Height();
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = Row(i);
        if (i == 0 || i == h - 1) {
            for (int32_t j = 0; j < w; ++j) row[4 * j + 3] = value;
        } else {
            row[3] = value;
            row[4 * (w - 1) + 3] = value;
        }
    }
    return true;
}

// One byte out of range squeezes the whole picture, so its tones keep their order; a picture
// already in range is untouched. Alpha takes no part.
void Raster::MakeVideoSafe() {
    if (!header_ || (Depth() != 24 && Depth() != 32)) return;
    const int32_t step = Depth() / 8, w = Width(), h = Height();
    bool outside = false;
    for (int32_t i = 0; i < h && !outside; ++i) {
        const uint8_t* row = Row(i);
        for (int32_t j = 0; j < w && !outside; ++j)
            for (int32_t c = 0; c < 3; ++c) {
                uint8_t v = row[j * step + c];
                if (v < VideoSafeLowest || v > VideoSafeHighest) {
                    outside = true;
                    break;
                }
            }
    }
    if (!outside) return;
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* row = Row(i);
        for (int32_t j = 0; j < w; ++j)
            for (int32_t c = 0; c < 3; ++c) {
                uint8_t& v = row[j * step + c];
                v = static_cast<uint8_t>((VideoSafeScale * v + VideoSafeOffset) / 100);
            }
    }
}

// Smooths alpha with 1-2-1, 2-4-2, 1-2-1 weights. They add up to 16, so the result cannot exceed
// 255. The outermost pixels are read but not changed.
void Raster::FeatherAlpha() {
    if (!header_ || Depth() != 32) return;
    const int32_t w = Width(), h = Height();
    for (int32_t i = 1; i < h - 1; ++i) {
        uint8_t* below = Row(i - 1);
        uint8_t* row = Row(i);
        uint8_t* above = Row(i + 1);
        for (int32_t j = 1; j < w - 1; ++j) {
            // Fully transparent pixels stay so; opaque neighbours do not bleed into them.
            if (row[4 * j + 3] == 0) continue;
            auto a = [](const uint8_t* r, int32_t x) { return static_cast<int32_t>(r[4 * x + 3]); };
            // Works in place, so the row below and the pixel to the left are already smoothed.
            // With a clear ring around opaque pixels, the first inner pixel gets 9 x 255 / 16 =
            // 143 and the next, using that 143, gets 177.
            int32_t sum = a(below, j - 1) + 2 * a(below, j) + a(below, j + 1) +
                          2 * a(row, j - 1) + 4 * a(row, j) + 2 * a(row, j + 1) +
                          a(above, j - 1) + 2 * a(above, j) + a(above, j + 1);
            row[4 * j + 3] = static_cast<uint8_t>(sum / 16);
        }
    }
}

void Raster::DrawRect(const Rect& dest, const Rect& source, DeviceContext dc) {
    if (header_) BlitRaster(dest, source, dc, *this);
}

void Raster::Draw(const Rect& dest, DeviceContext dc) {
    if (!header_) return;
    Rect source;
    source.set(0, 0, Width(), Height());
    BlitRaster(dest, source, dc, *this);
}

// Returns 0 for an empty raster, otherwise whatever PlatformBlit returns.
int32_t BlitRaster(const Rect& dest, const Rect& source, DeviceContext dc, const Raster& raster) {
    if (!raster.Header()) return 0;
    return PlatformBlit(dest, source, dc, raster.Header(), raster.Pixels());
}
