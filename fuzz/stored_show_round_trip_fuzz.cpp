// A show built from the input, as the editor could have made it, written as
// a stored show and read back: every stored field must come back equal.
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/jpeg_pin.h"
#include "fuzz/picture_input.h"
#include "show/stored_show.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A one-pixel picture that every picture record may name: reading the show
// back then converts it instead of the far larger placeholder.
const std::string& tinyPicture() {
    static const fuzzing::InputFile file(".bmp");
    static const bool written = [] {
        Raster pixel(1, 1, 24);
        FileSpec fileRef = {};
        SetFileSpecPath(fileRef, file.Path().c_str());
        return pixel.SaveFile(fileRef, 0);
    }();
    (void)written;
    return file.Path();
}

// The tiny picture or, at most once a show (its placeholder is large), a
// file that does not exist; never whatever a fuzzed name might find.
void fileFrom(FuzzInput& input, FileSpec& fileRef, bool allowEmpty, bool& absentLeft) {
    std::memset(&fileRef, 0, sizeof fileRef);
    fileRef.volume = static_cast<int16_t>(input.u16());
    fileRef.directory = static_cast<int32_t>(input.u16() | (input.u16() << 16));
    const uint8_t choice = input.byte();
    std::string name = input.text(choice % 40);
    if (name.empty() && allowEmpty) return;
    const bool absent = absentLeft && choice % 8 == 0;
    if (absent) absentLeft = false;
    SetFileSpecPath(fileRef, absent ? ("qv-fuzz-absent/" + name).c_str() : tinyPicture().c_str());
}

int32_t word(FuzzInput& input) { return static_cast<int32_t>(input.u16() | (input.u16() << 16)); }

void showFrom(FuzzInput& input, Show& show) {
    show.Reset();
    show.showPicErrors = 0;
    show.showLength = word(input);
    bool absentLeft = true;
    fileFrom(input, show.backgroundFile, true, absentLeft);
    show.videoColours = input.byte() & 1;
    show.featherAlpha = input.byte() & 1;
    fileFrom(input, show.soundTrack, true, absentLeft);
    show.pictureCount = input.byte() % (MaxPictures + 1);
    for (int32_t s = 0; s < show.pictureCount; ++s) {
        fileFrom(input, show.files[s], false, absentLeft);
        show.brushes[s] = word(input);
        show.tintColours[s] = word(input);
        show.reservedA[s] = word(input);
        show.reservedB[s] = word(input);
        show.locks[s] = input.byte();
        show.keyCounts[s] = 1 + input.byte() % MaxKeys;
        for (int32_t k = 0; k < show.keyCounts[s]; ++k) {
            uint8_t bytes[sizeof(KeyFrame)];
            for (uint8_t& b : bytes) b = input.byte();
            std::memcpy(&show.keys[s][k], bytes, sizeof bytes);
        }
    }
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A show probes the JPEG library when it is made.
    fuzzing::PinJpegLibrary();
    static Show* written = new Show();
    static Show* read = new Show();
    static uint8_t* buffer = new uint8_t[MaxStoredShowLength];
    FuzzInput input(data, size);
    showFrom(input, *written);
    const int32_t length = Serialise(*written, buffer, MaxStoredShowLength);
    fuzzing::Check(length == StoredShowLength(*written) && length <= MaxStoredShowLength);
    // Exactly sized, so that reading one byte too far is caught.
    std::unique_ptr<uint8_t[]> stored(new uint8_t[static_cast<size_t>(length)]);
    std::memcpy(stored.get(), buffer, static_cast<size_t>(length));
    read->Reset();
    read->showPicErrors = 0;
    fuzzing::Check(Deserialise(*read, stored.get(), length, false) == 1);
    fuzzing::CheckSameStoredFields(*written, *read);
    return 0;
}
