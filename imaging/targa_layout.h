// The byte layout of a Targa file's header, little-endian, as the reader
// takes it and the writer puts it.
#pragma once

#include <cstdint>

// Image types: colour-mapped, true-colour and greyscale, uncompressed.
enum TargaImageType : uint8_t { TargaColourMapped = 1, TargaTrueColour = 2, TargaGreyscale = 3 };

struct TargaHeaderBytes {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint8_t mapFirst[2];
    uint8_t mapLength[2];
    uint8_t mapEntryBits;
    uint8_t xOrigin[2];
    uint8_t yOrigin[2];
    uint8_t width[2];
    uint8_t height[2];
    uint8_t bitsPerPixel;
    uint8_t descriptor;
};
static_assert(sizeof(TargaHeaderBytes) == 18, "a Targa header is 18 bytes");
