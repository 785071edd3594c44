// Checks shared by the fuzz targets: a failed one ends the run as a crash,
// with the input kept.
#pragma once

#include "show/show.h"

#include <cstdlib>
#include <cstring>

namespace fuzzing {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

// Every field a stored show carries, compared byte for byte.
inline void CheckSameStoredFields(const Show& a, const Show& b) {
    Check(std::memcmp(&a.backgroundFile, &b.backgroundFile, sizeof(FileSpec)) == 0);
    Check(a.videoColours == b.videoColours && a.featherAlpha == b.featherAlpha);
    // A sound track without a name is not stored at all.
    if (FileSpecEmpty(a.soundTrack))
        Check(FileSpecEmpty(b.soundTrack));
    else
        Check(std::memcmp(&a.soundTrack, &b.soundTrack, sizeof(FileSpec)) == 0);
    Check(a.changeStamp == b.changeStamp);
    Check(a.pictureCount == b.pictureCount);
    for (int32_t s = 0; s < a.pictureCount; ++s) {
        Check(std::memcmp(&a.files[s], &b.files[s], sizeof(FileSpec)) == 0);
        Check(a.brushes[s] == b.brushes[s] && a.tintColours[s] == b.tintColours[s]);
        Check(a.reservedA[s] == b.reservedA[s] && a.reservedB[s] == b.reservedB[s]);
        Check(a.locks[s] == b.locks[s]);
        Check(a.keyCounts[s] == b.keyCounts[s]);
        // Bit for bit: a NaN must come back as the same NaN.
        Check(std::memcmp(a.keys[s], b.keys[s], sizeof(KeyFrame) * static_cast<size_t>(a.keyCounts[s])) == 0);
    }
}

}  // namespace fuzzing
