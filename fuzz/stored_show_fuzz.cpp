// A stored show from instance data or a show file: read it, write what was
// read, and read that again; the second reading must give the same show.
#include "fuzz/fuzz_check.h"
#include "fuzz/jpeg_pin.h"
#include "show/stored_show.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void checkSound(const Show& show) {
    fuzzing::Check(show.pictureCount >= 0 && show.pictureCount <= MaxPictures);
    for (int32_t s = 0; s < show.pictureCount; ++s) {
        fuzzing::Check(show.keyCounts[s] >= 1 && show.keyCounts[s] <= MaxKeys);
        fuzzing::Check(std::memchr(show.files[s].path, 0, sizeof show.files[s].path) != nullptr);
    }
    fuzzing::Check(std::memchr(show.backgroundFile.path, 0, sizeof show.backgroundFile.path) != nullptr);
    fuzzing::Check(std::memchr(show.soundTrack.path, 0, sizeof show.soundTrack.path) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A show probes the JPEG library when it is made, and records name
    // picture files, which may be JPEG files.
    fuzzing::PinJpegLibrary();
    static Show* first = new Show();
    static Show* second = new Show();
    static uint8_t* written = new uint8_t[MaxStoredShowLength];
    if (size > 0x7FFFFFFF) return 0;
    // Exactly sized, so that reading one byte too far is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(bytes.get(), data, size);
    first->Reset();
    if (!Deserialise(*first, bytes.get(), static_cast<int32_t>(size), false)) return 0;
    checkSound(*first);
    int32_t length = Serialise(*first, written, MaxStoredShowLength);
    fuzzing::Check(length == StoredShowLength(*first));
    second->Reset();
    fuzzing::Check(Deserialise(*second, written, length, false) == 1);
    fuzzing::CheckSameStoredFields(*first, *second);
    return 0;
}
