// One format reader on its own, chosen at build time (QV_FUZZ_READER), so
// that each format's fuzzer spends its time inside that format.
#include "fuzz/picture_input.h"
#include "imaging/jpeg_library.h"
#include "imaging/picture_readers.h"
#include "imaging/png_reader.h"

#ifndef QV_FUZZ_READER
#error "QV_FUZZ_READER names the reader under test"
#endif
#ifndef QV_FUZZ_SUFFIX
#define QV_FUZZ_SUFFIX ".bin"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::InputFile file(QV_FUZZ_SUFFIX);
    Raster raster;
    fuzzing::ReadPictureInput(file, data, size, QV_FUZZ_READER, raster);
    // The JPEG library is held only while one picture is decoded.
    fuzzing::Check(!JpegLibraryLoaded());
    return 0;
}
