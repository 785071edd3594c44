// The picture shown in place of one that cannot be read: "PIC" inside a
// crossed-out circle, white on black. Drawn by code so that the resource
// bitmap and the native build's copy are the same image.
#pragma once

#include <cstdint>

enum { PlaceholderWidth = 160, PlaceholderHeight = 120, PlaceholderRowBytes = 20 };

// Fills 120 rows of 20 bytes, bottom row first, most significant bit first;
// a set bit is white.
void DrawPlaceholderArt(uint8_t* bits);
