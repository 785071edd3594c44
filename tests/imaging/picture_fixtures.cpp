/*
 * Builds paths into the build and source trees, moves whole files in and out of memory, and brings
 * rasters and reference decodings to one common colour form. ReadPicture goes through SpecFor and
 * the library's own stream, while the reference data is read with plain stdio and so does not
 * depend on the code under test. RasterColour turns any stored depth into the same Colour that
 * ReferenceColours returns, both addressed from the top row, so tests can compare them pixel by
 * pixel.
 */
#include "tests/imaging/picture_fixtures.h"

#include "base/file_stream.h"
#include "host/avx/avx_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fallback applies when the variable is not set; one set to an empty string is used as it is.
std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

}  // namespace

std::string FixturePath(const std::string& name) {
    return environment("QV_BUILD_DIR", ".") + "/tests/data/pictures/" + name;
}

std::string CrasherPath(const std::string& name) {
    return environment("QV_SOURCE_DIR", ".") + "/tests/data/crashers/" + name;
}

std::string ScratchPath(const std::string& name) {
    return environment("QV_BUILD_DIR", ".") + "/tests/data/" + name;
}

FileSpec SpecFor(const std::string& path) {
    FileSpec fileRef;
    // Clears volume and directory as well, which SetFileSpecPath is not given.
    std::memset(&fileRef, 0, sizeof fileRef);
    SetFileSpecPath(fileRef, path.c_str());
    return fileRef;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened looks like an empty one, so callers that need the file must
    // check for bytes.
    if (!f) return bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it also runs after a short write. Buffered
    // bytes may reach the disk only now, so a failed close counts as a failed write.
    return std::fclose(f) == 0 && ok;
}

int32_t ReadPicture(const std::string& path, Raster& raster) {
    FileStream stream;
    if (!stream.Open(SpecFor(path), FileRead)) return PictureUnreadable;
    return raster.ReadStream(stream);
}

std::vector<Colour> ReferenceColours(const std::string& fixture, int32_t width, int32_t height) {
    std::vector<uint8_t> bytes = ReadWholeFile(FixturePath(fixture + ".rgba"));
    std::vector<Colour> colours;
    // Files with several frames (Photoshop layers) give the first frame first.
    size_t count = static_cast<size_t>(width) * height;
    // Missing or short data gives an empty list rather than a partial one.
    if (bytes.size() < count * 4) return colours;
    for (size_t i = 0; i < count; ++i)
        colours.push_back({bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]});
    return colours;
}

Colour RasterColour(const Raster& raster, int32_t x, int32_t y) {
    // Raster rows run from the bottom up: in a picture 4 high, y = 0 is Row(3).
    const uint8_t* row = raster.Row(raster.Height() - 1 - y);
    switch (raster.Depth()) {
    case 8: {
        // Palette entries are four bytes, stored blue, green, red.
        const uint8_t* entry = raster.Palette() + 4 * row[x];
        return {entry[2], entry[1], entry[0], 255};
    }
    case 16: {
        // Two bytes, low one first, with red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4.
        // A full channel gives 31 << 3 = 248, not 255.
        uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
        return {static_cast<uint8_t>((v >> 10 & 31) << 3), static_cast<uint8_t>((v >> 5 & 31) << 3),
                static_cast<uint8_t>((v & 31) << 3), 255};
    }
    case 24:
        return {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
    default:
        return {row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]};
    }
}

uint32_t LiveHostBlocks() {
    avxHostMemoryStats stats;
    avxHostGetMemoryStats(&stats);
    return stats.liveBlocks;
}
