/*
 * Draws a one-bit picture straight into a bottom-up bit buffer. The order of the layers matters:
 * the buffer is cleared, the ring and its diagonal bar are set, a box in the middle is cleared
 * again, and the letters are set into that box.
 */
#include "resources/placeholder_art.h"

#include <cstring>

namespace {

// 5 x 7 glyphs, top row first, bit 4 the leftmost column.
const uint8_t kGlyphP[7] = {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10};
const uint8_t kGlyphI[7] = {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E};
const uint8_t kGlyphC[7] = {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E};

// Points outside the picture are dropped. Bits are only ever set here, so clearing is left to the
// caller.
void setPixel(uint8_t* bits, int x, int y) {
    if (x < 0 || y < 0 || x >= PlaceholderWidth || y >= PlaceholderHeight) return;
    int row = PlaceholderHeight - 1 - y;  // y counts from the top
    bits[row * PlaceholderRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// Each glyph bit becomes a square of scale x scale pixels.
void drawGlyph(uint8_t* bits, const uint8_t* glyph, int left, int top, int scale) {
    for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
            if (glyph[gy] & (0x10 >> gx))
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        setPixel(bits, left + gx * scale + sx, top + gy * scale + sy);
}

}  // namespace

void DrawPlaceholderArt(uint8_t* bits) {
    std::memset(bits, 0, PlaceholderRowBytes * PlaceholderHeight);
    const int cx = 80, cy = 60, outer = 54, inner = 48;
    for (int y = 0; y < PlaceholderHeight; ++y) {
        for (int x = 0; x < PlaceholderWidth; ++x) {
            int dx = x - cx, dy = y - cy;
            int d2 = dx * dx + dy * dy;
            bool ring = d2 <= outer * outer && d2 >= inner * inner;
            // The bar runs from top left to bottom right, inside the ring.
            int across = dx - dy;
            // `across` is constant along the falling diagonal, so the bar is nine pixels wide in
            // every row it fully crosses.
            bool bar = d2 < inner * inner && across >= -4 && across <= 4;
            if (ring || bar) setPixel(bits, x, y);
        }
    }
    const int scale = 4, glyphWidth = 5 * scale, gap = 4;
    // The word is 3 * 20 + 2 * 4 = 68 pixels wide, so left is 80 - 34 = 46; top is 60 - 14 = 46.
    // The margin then covers x 43 to 116 and y 43 to 76. Its loop has no bounds check, so a larger
    // scale must still fit the picture.
    int left = cx - (3 * glyphWidth + 2 * gap) / 2;
    int top = cy - 7 * scale / 2;
    // A black margin keeps the letters legible where the bar crosses them.
    for (int y = top - 3; y < top + 7 * scale + 3; ++y)
        for (int x = left - 3; x < left + 3 * glyphWidth + 2 * gap + 3; ++x)
            bits[(PlaceholderHeight - 1 - y) * PlaceholderRowBytes + x / 8] &=
                static_cast<uint8_t>(~(0x80 >> (x % 8)));
    const uint8_t* glyphs[3] = {kGlyphP, kGlyphI, kGlyphC};
    for (int i = 0; i < 3; ++i) drawGlyph(bits, glyphs[i], left + i * (glyphWidth + gap), top, scale);
}
