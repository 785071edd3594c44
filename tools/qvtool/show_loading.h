// Reading a show file for qvtool: its bytes as they are, and the show the
// plug-in makes of them (pictures loaded from their files).
#pragma once

#include "show/show.h"

#include <cstdint>
#include <vector>

// At most MaxStoredShowLength bytes of the file; false, with a one-line
// message on standard error, when it cannot be read.
bool ReadShowBytes(const char* path, std::vector<uint8_t>& bytes);

// A fresh Show (pictures errors off, so that missing files become the
// placeholder), read from `bytes`; false with a message when it is refused.
bool ReadShow(const char* path, const std::vector<uint8_t>& bytes, Show& show);

// Both steps; the result is null after a message.
Show* LoadShowForTool(const char* path);
