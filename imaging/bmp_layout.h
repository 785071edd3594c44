// The byte layout of a Windows bitmap file's headers, little-endian, as the
// reader takes them and the writer puts them.
#pragma once

#include <cstdint>

// BITMAPFILEHEADER.
struct BmpFileHeaderBytes {
    uint8_t type[2];
    uint8_t fileSize[4];
    uint8_t reserved[4];
    uint8_t offBits[4];
};
static_assert(sizeof(BmpFileHeaderBytes) == 14, "a BMP file header is 14 bytes");

// BITMAPINFOHEADER, the fields the reader looks at by name.
struct BmpInfoHeaderBytes {
    uint8_t infoSize[4];
    uint8_t width[4];
    uint8_t height[4];
    uint8_t planes[2];
    uint8_t bitCount[2];
    uint8_t compression[4];
    uint8_t rest[20];
};
static_assert(sizeof(BmpInfoHeaderBytes) == 40, "a BMP info header is 40 bytes");

struct BmpHeaderBytes {
    BmpFileHeaderBytes file;
    BmpInfoHeaderBytes info;
};
static_assert(sizeof(BmpHeaderBytes) == 54, "BMP file and info headers are 14 + 40 bytes");

// An 8-bit bitmap's palette: 256 entries of blue, green, red, reserved.
const uint32_t BmpPaletteBytes = 256 * 4;
