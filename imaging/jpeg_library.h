// The external JPEG library, loaded by name only while a picture is decoded.
#pragma once

#include "jpeg/ijl_record.h"

#include <cstdint>

extern const char JpegLibraryName[];

// Loads the library and frees it again; true when it could be loaded.
bool JpegAvailable();

// Loads the library (keeping it) and calls ijlInit; -1 without library or entry point.
int32_t JpegInit(JPEG_CORE_PROPERTIES* record);
// ijlRead on the loaded library; -1 when none is loaded or the entry point is missing.
int32_t JpegRead(JPEG_CORE_PROPERTIES* record, int32_t mode);
// ijlFree, then frees the library; -1 when none is loaded or the entry point is missing.
int32_t JpegFree(JPEG_CORE_PROPERTIES* record);

// Whether the library is loaded now (between JpegInit and JpegFree).
bool JpegLibraryLoaded();
