// PackBits run-length decoding, as Photoshop stores compressed rows.
#pragma once

#include <cstdint>

// Decodes `sourceLength` bytes of `source` into at most `destLength` bytes of
// `dest`; packets cut at either end of the buffers. Returns the bytes produced.
int32_t UnpackBits(uint8_t* dest, const uint8_t* source, int32_t sourceLength, int32_t destLength);
