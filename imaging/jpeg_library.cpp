#include "imaging/jpeg_library.h"

#include "platform/platform.h"

namespace {
const char kJpegLibraryName[] = "BrindlecotJpeg.dll";
}

bool JpegAvailable() {
    void* library = PlatformLoadLibrary(kJpegLibraryName);
    if (library == nullptr) return false;
    PlatformFreeLibrary(library);
    return true;
}
