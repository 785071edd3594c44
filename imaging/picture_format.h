// The file formats Raster::WriteStream writes, and which one a name asks for.
#pragma once

#include <cstdint>
#include <cstring>

enum PictureFormat : int32_t {
    BmpFormat = 0,
    TargaFormat = 1,
    NoFormat = 2,  // writes nothing
};

// A name containing ".TGA" or ".tga" is saved as Targa whatever was asked.
inline int32_t SaveFormatFor(const char* path, int32_t format) {
    return std::strstr(path, ".TGA") || std::strstr(path, ".tga") ? TargaFormat : format;
}
