// A stored show from instance data or a show file: read it, write what was
// read, and read that again; the second reading must give the same show.
#include "show/stored_show.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkSound(const Show& show) {
    check(show.pictureCount >= 0 && show.pictureCount <= MaxPictures);
    for (int32_t s = 0; s < show.pictureCount; ++s) {
        check(show.keyCounts[s] >= 1 && show.keyCounts[s] <= MaxKeys);
        check(std::memchr(show.files[s].path, 0, sizeof show.files[s].path) != nullptr);
    }
    check(std::memchr(show.backgroundFile.path, 0, sizeof show.backgroundFile.path) != nullptr);
    check(std::memchr(show.soundTrack.path, 0, sizeof show.soundTrack.path) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    check(length == StoredShowLength(*first));
    second->Reset();
    check(Deserialise(*second, written, length, false) == 1);
    check(second->pictureCount == first->pictureCount);
    check(std::strcmp(second->soundTrack.path, first->soundTrack.path) == 0);
    for (int32_t s = 0; s < first->pictureCount; ++s) {
        check(second->keyCounts[s] == first->keyCounts[s]);
        check(std::memcmp(second->keys[s], first->keys[s], sizeof(KeyFrame) * first->keyCounts[s]) == 0);
        check(std::memcmp(&second->files[s], &first->files[s], sizeof(FileSpec)) == 0);
    }
    return 0;
}
