// Helpers of the picture tests: where the fixtures are, reading one as the
// plug-in does, ImageMagick's decoding of it, and a raster's pixels as colours.
#pragma once

#include "imaging/raster.h"

#include <cstdint>
#include <string>
#include <vector>

// The build tree's picture fixtures (tests/data/make_pictures.sh).
std::string FixturePath(const std::string& name);
// Committed bad files (tests/data/crashers).
std::string CrasherPath(const std::string& name);
// A writable file for one test.
std::string ScratchPath(const std::string& name);

FileSpec SpecFor(const std::string& path);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Opens the file and runs Raster::ReadStream; PictureUnreadable when it cannot be opened.
int32_t ReadPicture(const std::string& path, Raster& raster);

struct Colour {
    uint8_t r, g, b, a;
};

// ImageMagick's decoding: width x height colours, top row first.
std::vector<Colour> ReferenceColours(const std::string& fixture, int32_t width, int32_t height);

// The colour of pixel (x, y), y counted from the top: palette entries for
// 8 bits, channels widened by shifting for 16 bits (5 significant bits),
// alpha 255 below 32 bits.
Colour RasterColour(const Raster& raster, int32_t x, int32_t y);

// Host memory blocks alive now.
uint32_t LiveHostBlocks();
