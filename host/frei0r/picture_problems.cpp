/*
 * Works out, after a show is loaded, why some of its pictures are drawn as the placeholder.
 * PictureProblems goes through the slots and tests in order: no file named, no file that opens,
 * and last, pixels equal to a placeholder made afresh. The order matters, since the pixels alone
 * cannot tell a missing file from an unreadable one.
 */
#include "host/frei0r/picture_problems.h"

#include "base/file_stream.h"
#include "imaging/alternative_folder.h"
#include "imaging/picture_readers.h"
#include "imaging/slot_image.h"
#include "show/show.h"

#include <algorithm>
#include <cstring>

namespace {

bool Opens(const FileSpec& file, const FileSpec& folder) {
    FileStream stream;
    if (stream.Open(file, FileRead)) return true;
    FileSpec alternative;
    return AlternativePictureSpec(file, folder, alternative) && stream.Open(alternative, FileRead);
}

bool SamePixels(const Raster& a, const Raster& b) {
    // Row lengths must agree before the memcmp below, which reads a.RowBytes() bytes from both
    // rasters.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Depth() != b.Depth() ||
        a.RowBytes() != b.RowBytes())
        return false;
    for (int32_t row = 0; row < a.Height(); ++row)
        if (std::memcmp(a.Row(row), b.Row(row), static_cast<size_t>(a.RowBytes())) != 0) return false;
    return true;
}

// strnlen keeps the read inside the array even when the path fills it without a terminator.
std::string PathOf(const FileSpec& file) { return std::string(file.path, strnlen(file.path, sizeof file.path)); }

}  // namespace

std::vector<std::string> PictureProblems(const Show& show) {
    std::vector<std::string> lines;
    // A file that opens stood for the placeholder only when it could not be read.
    Raster placeholder(16, 16, 8), placeholderImage(8, 8, 32);
    // Made with the show's own settings so that its pixels can match a slot's. If it cannot be
    // made, unreadable pictures go unreported, while missing ones are still listed.
    const bool placeholderKnown =
        LoadPlaceholder(placeholder, PlaceholderPicture) &&
        MakeSlotImage(placeholder, placeholderImage, show.featherAlpha != 0, show.videoColours != 0);
    const int32_t count = std::min(std::max(show.pictureCount, 0), static_cast<int32_t>(MaxPictures));
    for (int32_t slot = 0; slot < count; ++slot) {
        const FileSpec& file = show.files[slot];
        const std::string number = "picture " + std::to_string(slot + 1);
        if (FileSpecEmpty(file))
            lines.push_back(number + " names no file; it is drawn as the placeholder");
        else if (!Opens(file, show.altImageFolder))
            lines.push_back(number + ", " + PathOf(file) + ", is missing; it is drawn as the placeholder");
        else if (placeholderKnown && SamePixels(show.pictureImages[slot], placeholderImage))
            lines.push_back(number + ", " + PathOf(file) + ", cannot be read as a picture; it is drawn as the placeholder");
    }
    return lines;
}
