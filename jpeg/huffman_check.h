// A look at a JPEG file's marker segments before the decoder sees it: this
// stb_image release writes past its Huffman size table when a DHT segment
// declares more than 256 codes, so such files are refused first.
#pragma once

#include <cstddef>
#include <cstdint>

// True when every DHT table of the file declares at most 256 codes that lie
// inside its segment, and every segment lies inside the file.
bool HuffmanTablesSound(const uint8_t* file, size_t size);
