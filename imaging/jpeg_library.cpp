/*
 * Forwards calls to an external decoder held in one shared handle, from JpegInit until JpegFree or
 * until an entry point turns out to be missing. Callers run JpegInit, then JpegRead as often as
 * needed, then JpegFree on the same record.
 */
#include "imaging/jpeg_library.h"

#include "platform/platform.h"

const char JpegLibraryName[] = "BrindlecotJpeg.dll";

namespace {

void* library = nullptr;

void release() {
    PlatformFreeLibrary(library);
    library = nullptr;
}

// The entry point of the loaded library; a library without it is released.
void* entry(const char* name) {
    if (library == nullptr) return nullptr;
    void* function = PlatformLibrarySymbol(library, name);
    if (function == nullptr) release();
    return function;
}

}  // namespace

bool JpegAvailable() {
    void* probe = PlatformLoadLibrary(JpegLibraryName);
    if (probe == nullptr) return false;
    PlatformFreeLibrary(probe);
    return true;
}

bool JpegLibraryLoaded() { return library != nullptr; }

int32_t JpegInit(JPEG_CORE_PROPERTIES* record) {
    // A repeated JpegInit keeps the handle it has, so one release still balances the load.
    if (library == nullptr) library = PlatformLoadLibrary(JpegLibraryName);
    IjlInitFunction init = reinterpret_cast<IjlInitFunction>(entry("ijlInit"));
    return init ? init(record) : -1;
}

int32_t JpegRead(JPEG_CORE_PROPERTIES* record, int32_t mode) {
    IjlReadFunction read = reinterpret_cast<IjlReadFunction>(entry("ijlRead"));
    return read ? read(record, mode) : -1;
}

int32_t JpegFree(JPEG_CORE_PROPERTIES* record) {
    IjlFreeFunction free = reinterpret_cast<IjlFreeFunction>(entry("ijlFree"));
    if (free == nullptr) return -1;
    // The result is taken before release(), since the function's code may be unmapped afterwards.
    int32_t result = free(record);
    release();
    return result;
}
