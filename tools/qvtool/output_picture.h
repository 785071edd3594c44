// Pictures qvtool writes: the format the name's extension asks for, written
// beside the target and renamed into place once whole.
#pragma once

#include "imaging/raster.h"

#include <string>

enum class OutputFormat { Bmp, Targa, Png, Unknown };

// By the extension, in any case: .bmp, .tga, .png.
OutputFormat OutputFormatFor(const char* path);

// False with `error` set (the file as it was) when the picture cannot be
// written; BMP and Targa as the plug-in saves pictures, PNG 8-bit RGBA.
bool WriteOutputPicture(Raster& raster, const char* path, OutputFormat format, std::string& error);
