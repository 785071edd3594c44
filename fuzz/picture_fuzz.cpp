// A picture file as ReadStream sees it: the format is chosen from the first
// bytes, and a picture read converts into a slot image.
#include "fuzz/picture_input.h"
#include "imaging/jpeg_library.h"
#include "imaging/slot_image.h"

namespace {

PictureReadResult readStream(Raster& raster, FileStream& stream) { return raster.ReadStream(stream); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzing::InputFile file(".bin");
    Raster raster;
    if (fuzzing::ReadPictureInput(file, data, size, readStream, raster) == PictureRead) {
        Raster slot;
        if (MakeSlotImage(raster, slot, true, true))
            fuzzing::Check(slot.Depth() == 32 && slot.Width() == raster.Width() &&
                           slot.Height() == raster.Height());
    }
    fuzzing::Check(!JpegLibraryLoaded());
    return 0;
}
