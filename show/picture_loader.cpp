/*
 * Loads a picture file into a scratch raster, then turns it into the image of an existing slot or
 * of a newly taken one. A new picture also gets its first keyframe set to the image's own size,
 * centred on the stage, while an existing slot keeps its keyframes.
 */
#include "show/picture_loader.h"

#include "imaging/picture_messages.h"
#include "platform/platform.h"
#include "show/show.h"

#include <cstring>

namespace {

const int32_t kNewPicture = -1;
const char kNoMemoryMessage[] = "Not Enough Memory to load Image";

// Restores the arrow however the load ends.
struct WaitCursor {
    WaitCursor() { PlatformSetCursor(CursorWait); }
    ~WaitCursor() { PlatformSetCursor(CursorArrow); }
};

// Once MaxPictures are in use the count stays as it is and slot MaxPictures is the answer, so
// MaxPictures must remain below SlotCount.
int32_t chooseSlot(Show& show, int32_t requested) {
    if (requested != kNewPicture) return requested;
    int32_t slot = show.pictureCount < MaxPictures ? show.pictureCount : MaxPictures;
    if (show.pictureCount < MaxPictures) show.pictureCount++;
    return slot;
}

void placeNewPicture(Show& show, int32_t slot) {
    KeyFrame& key = show.keys[slot][0];
    const Raster& image = show.pictureImages[slot];
    key.width = static_cast<float>(image.Width());
    key.height = static_cast<float>(image.Height());
    key.centreX = static_cast<float>(show.stageRaster.Width() * 0.5);
    key.centreY = static_cast<float>(show.stageRaster.Height() * 0.5);
    key.rotation = 0;
    key.amount = 0;
}

// Stops at the capacity, so a path filling its whole array without a terminator is not read past
// its end.
size_t nameLength(const char* path, size_t capacity) {
    size_t n = 0;
    while (n < capacity && path[n] != '\0') ++n;
    return n;
}

}  // namespace

int32_t LoadPicture(Show& show, const FileSpec& picture, int32_t slot, bool* loaded) {
    if (loaded) *loaded = false;
    if (nameLength(picture.path, sizeof picture.path) < 3) return 0;
    // A slot outside the show is ignored like any invalid slot.
    if (slot < kNewPicture || slot >= SlotCount) return slot;
    // Must be a named object: an unnamed temporary would restore the arrow at once.
    WaitCursor cursor;
    Raster scratch(16, 16, 8);
    if (scratch.LoadFile(picture, &show.altImageFolder, show.showPicErrors != 0) == LoadFailed)
        return slot;

    // Chosen only after the file has loaded, so a failed load neither raises the picture count nor
    // replaces the slot's file entry.
    const int32_t used = chooseSlot(show, slot);
    FileSpec& file = show.files[used];
    file = picture;
    SetFileSpecPath(file, picture.path);
    if (!MakeSlotImage(scratch, show.pictureImages[used], show.featherAlpha != 0, show.videoColours != 0)) {
        PlatformMessageBox(kNoMemoryMessage, NoNumber);
        return 0;
    }
    // Has to follow MakeSlotImage, because the keyframe takes its width and height from the slot's
    // finished image.
    if (slot == kNewPicture) placeNewPicture(show, used);
    show.dirty = 1;
    if (loaded) *loaded = true;
    return used;
}
