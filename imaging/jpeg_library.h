// The external JPEG library, loaded by name only while a picture is decoded.
#pragma once

// Loads the library and frees it again; true when it could be loaded.
bool JpegAvailable();
