/*
 * Builds each Windows image file as one byte vector and hands it to the disk only when it is
 * complete, so a refused image leaves no file behind. The three writers share the helpers here:
 * little-endian numbers, then the info header, the palette and the pixel rows, in the order the
 * formats require. A bitmap has one pixel plane. Cursors and icons store a colour plane followed
 * by a one-bit mask of the same size, behind a directory that gives the length and position of
 * each image.
 */
#include "resources/art/image_files.h"

#include <cstdio>

namespace {

// Only the low 16 bits are kept, low byte first: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Rows are rounded up to whole 32-bit words: 18 pixels of 4 bits are 72 bits, and (72 + 31) / 32 *
// 4 gives 12 bytes.
int rowBytes(int width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// BITMAPINFOHEADER; `height` is doubled by the caller for icons and cursors.
void putInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel,
                   uint32_t imageBytes, uint32_t colours) {
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bitsPerPixel));
    put32(out, 0);  // BI_RGB
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, colours);
    put32(out, 0);
}

// Short palettes are filled up with black, because the pixel offsets and the header's colour count
// assume exactly `entries` entries. The file order is blue, green, red, zero, so the low byte of
// an Rgb is written as blue.
void putPalette(std::vector<uint8_t>& out, const std::vector<Rgb>& palette, uint32_t entries) {
    for (uint32_t i = 0; i < entries; ++i) {
        Rgb c = i < palette.size() ? palette[i] : 0;
        out.push_back(static_cast<uint8_t>(c & 255));
        out.push_back(static_cast<uint8_t>((c >> 8) & 255));
        out.push_back(static_cast<uint8_t>((c >> 16) & 255));
        out.push_back(0);
    }
}

// Rows bottom-up, each padded to four bytes, most significant bits first.
void putPixels(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel,
               const std::vector<uint8_t>& values) {
    int stride = rowBytes(width, bitsPerPixel);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            int bit = x * bitsPerPixel;
            // The leftmost pixel takes the high bits: at 4 bits, pixel 0 shifts by 4 and pixel 1
            // by 0. A value must fit in bitsPerPixel, or its upper bits would run into a
            // neighbouring pixel.
            int shift = 8 - bitsPerPixel - bit % 8;
            row[bit / 8] |= static_cast<uint8_t>(values[y * width + x] << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

bool writeAll(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    // fclose flushes buffered bytes and can fail too, so both results count. It stands first in
    // the return expression so that the file is closed even after a short write.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool WriteBitmapFile(const char* path, const IndexedImage& image, int bitsPerPixel) {
    uint32_t colours = 1u << bitsPerPixel;
    if (image.palette.size() > colours) return false;
    uint32_t imageBytes = rowBytes(image.width, bitsPerPixel) * image.height;
    // File header, info header, then four bytes per palette entry: 14 + 40 + 1024 = 1078 at 8 bits
    // per pixel.
    uint32_t offset = 14 + 40 + 4 * colours;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);
    putInfoHeader(out, image.width, image.height, bitsPerPixel, imageBytes, colours);
    putPalette(out, image.palette, colours);
    putPixels(out, image.width, image.height, bitsPerPixel, image.indices);
    return writeAll(path, out);
}

bool WriteCursorFile(const char* path, const MonoCursor& cursor) {
    int n = cursor.size;
    std::vector<uint8_t> colour(n * n), mask(n * n);
    // AND 1 keeps the screen, AND 0 with XOR 0 or 1 paints black or white.
    for (int i = 0; i < n * n; ++i) {
        mask[i] = cursor.pixels[i] == CursorClear ? 1 : 0;
        colour[i] = cursor.pixels[i] == CursorWhite ? 1 : 0;
    }
    std::vector<uint8_t> image;
    uint32_t planeBytes = rowBytes(n, 1) * n;
    // The header states double height because the two planes are stacked. For n = 32 a plane is 4
    // * 32 = 128 bytes, so the image size is 256.
    putInfoHeader(image, n, 2 * n, 1, 2 * planeBytes, 2);
    putPalette(image, {MakeRgb(0, 0, 0), MakeRgb(255, 255, 255)}, 2);
    // The XOR plane has to come before the AND mask.
    putPixels(image, n, n, 1, colour);
    putPixels(image, n, n, 1, mask);

    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 2);  // cursor
    put16(out, 1);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(2);
    out.push_back(0);
    // A cursor's directory entry holds the hot spot where an icon's holds planes and bits per
    // pixel.
    put16(out, static_cast<uint32_t>(cursor.hotX));
    put16(out, static_cast<uint32_t>(cursor.hotY));
    put32(out, static_cast<uint32_t>(image.size()));
    put32(out, 6 + 16);
    out.insert(out.end(), image.begin(), image.end());
    return writeAll(path, out);
}

bool WriteIconFile(const char* path, const std::vector<IconImage>& images) {
    std::vector<std::vector<uint8_t>> blocks;
    for (const IconImage& icon : images) {
        const IndexedImage& im = icon.image;
        if (im.palette.size() > 16) return false;
        std::vector<uint8_t> mask(im.width * im.height);
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = icon.clear[i] ? 1 : 0;
        std::vector<Rgb> palette = im.palette;
        // Black under a clear mask leaves the screen as it is.
        size_t black = 0;
        while (black < palette.size() && palette[black] != 0) ++black;
        // Clear pixels need a black entry to point at. One is appended if there is room; a full
        // palette of 16 without black makes the whole icon fail.
        if (black == palette.size()) {
            if (palette.size() == 16) return false;
            palette.push_back(0);
        }
        std::vector<uint8_t> colour = im.indices;
        for (size_t i = 0; i < colour.size(); ++i)
            if (icon.clear[i]) colour[i] = static_cast<uint8_t>(black);
        std::vector<uint8_t> block;
        // Both planes have their own row padding: at 32 x 32 they take 16 * 32 + 4 * 32 = 640
        // bytes.
        uint32_t bytes = rowBytes(im.width, 4) * im.height + rowBytes(im.width, 1) * im.height;
        putInfoHeader(block, im.width, 2 * im.height, 4, bytes, 16);
        putPalette(block, palette, 16);
        putPixels(block, im.width, im.height, 4, colour);
        putPixels(block, im.width, im.height, 1, mask);
        blocks.push_back(block);
    }
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // icon
    put16(out, static_cast<uint32_t>(images.size()));
    // Image data starts after all directory entries, at 6 + 2 * 16 = 38 for two images. The blocks
    // must be appended in the same order as the entries, since each offset adds up the sizes
    // before it.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(static_cast<uint8_t>(images[i].image.width));
        out.push_back(static_cast<uint8_t>(images[i].image.height));
        out.push_back(16);
        out.push_back(0);
        put16(out, 1);
        put16(out, 4);
        put32(out, static_cast<uint32_t>(blocks[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(blocks[i].size());
    }
    for (const std::vector<uint8_t>& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return writeAll(path, out);
}
