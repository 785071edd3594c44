// The pictures of a stored show that a render would draw as placeholders:
// files found neither at their own path nor in the alternative folder of
// the settings, or that cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The paths as the show stores them, in slot order. Needs the plug-in's
// settings text loaded (the alternative folder is a setting).
std::vector<std::string> MissingPictures(const std::vector<uint8_t>& storedShow);
