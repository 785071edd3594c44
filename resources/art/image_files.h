// Windows image files as the resource compiler takes them: bitmaps (.bmp),
// monochrome cursors (.cur) and 16-colour icons (.ico), all little-endian.
#pragma once

#include "resources/art/canvas.h"

#include <cstdint>
#include <vector>

// A palette bitmap of 1, 4 or 8 bits per pixel, stored bottom-up.
bool WriteBitmapFile(const char* path, const IndexedImage& image, int bitsPerPixel);

// Pixels of a monochrome cursor or an icon mask.
enum CursorPixel : uint8_t { CursorClear = 0, CursorBlack = 1, CursorWhite = 2 };

struct MonoCursor {
    int size;  // square
    int hotX;
    int hotY;
    std::vector<uint8_t> pixels;  // CursorPixel values, top row first
};
bool WriteCursorFile(const char* path, const MonoCursor& cursor);

// One image of an icon group: 16 colours, and a mask where true is see-through.
struct IconImage {
    IndexedImage image;
    std::vector<bool> clear;
};
bool WriteIconFile(const char* path, const std::vector<IconImage>& images);
