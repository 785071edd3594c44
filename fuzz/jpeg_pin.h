// The JPEG library is loaded and released for every picture. libFuzzer reads
// its coverage counters after each input, so a fuzzer that may read a JPEG
// holds one reference of its own for the whole run and the library stays
// mapped; the reader's own load and release still happen as in the product.
#pragma once

#include "imaging/jpeg_library.h"
#include "platform/platform.h"

namespace fuzzing {

inline void PinJpegLibrary() {
    static void* const pinned = PlatformLoadLibrary(JpegLibraryName);
    (void)pinned;
}

}  // namespace fuzzing
