// Library-wide start-up and the state that outlives single host calls.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

extern int32_t iconId;
// The render entry's frame buffer; created on the first render.
extern Raster* outputRaster;

int32_t InitialiseLibrary(void* module, const char* name, int32_t icon);
// Creates the one Show when it does not exist (the entry points retry on every call).
void EnsureShow();
