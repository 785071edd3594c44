// Library-wide start-up and shut-down, and the state that outlives single host calls.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

// The render entry's frame buffer; created on the first render.
extern Raster* outputRaster;

// Starts the library and wires every call the layers below make upward.
// Safe to repeat: what an earlier start made is replaced, not leaked.
int32_t InitialiseLibrary(void* module, const char* name);
// The host's start-up: the library started afresh with a new, empty Show.
void StartLibrary();
// Starts the library when it has no Show (the entry points retry on every call).
void EnsureShow();
// Frees the show and what start-up made, saves the settings and unhooks the
// upward calls; nothing when the library is not started.
void ShutDownLibrary();
