// The render path end to end: a stored show, a few picture files of any
// format put into its slots, and the frame renderer over a small target in
// every field type, with or without the host's video behind, the stage
// cache, or frame workers. Input layout (fuzz/make_render_seeds.py writes
// seeds in it):
//   byte 0   field type (modulo 5: 0..3, and 4 for a type with no fields)
//   byte 1   flags, below
//   byte 2,3 target width 1..48, height 1..32
//   byte 4,5 host video width 1..64, height 1..48 (unless the same size)
//   byte 6,7 frame number, signed 16 bits, little-endian
//   byte 8   pictures k (modulo 4); then each: one byte (bit 0: a name
//            ending in ".jpg"), a 16-bit little-endian length, the bytes
//   the rest the stored show; its slots take the pictures in turn
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/picture_input.h"
#include "imaging/band_workers.h"
#include "show/editor_links.h"
#include "show/frame_renderer.h"
#include "show/interpolation.h"
#include "show/picture_loader.h"
#include "show/show.h"
#include "show/stored_show.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

enum : uint8_t {
    FlagNotTopField = 1 << 0,
    FlagFieldSwap = 1 << 1,
    FlagFlopTopField = 1 << 2,
    FlagHostVideo = 1 << 3,
    FlagFastDisplay = 1 << 4,
    FlagVideoAtTargetSize = 1 << 5,
    FlagWorkers = 1 << 6,
    FlagStageCache = 1 << 7,
};

const int32_t kMaxPictures = 3;
// Slots beyond these keep whatever the stored show's own names gave them.
const int32_t kSlotsLoaded = 8;

struct HostVideo {
    int32_t width = 1, height = 1;
};
HostVideo hostVideo;

// A host frame whose bytes differ from pixel to pixel and frame to frame.
int32_t fetchVideo(int32_t frame, Raster& target) {
    if (!target.Create(hostVideo.width, hostVideo.height, 32)) return 0;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t i = 0; i < target.RowBytes(); ++i)
            target.Row(y)[i] = static_cast<uint8_t>(i * 5 + y * 11 + frame);
    return 1;
}

void fillPattern(Raster& r, uint8_t seed) {
    for (int32_t y = 0; y < r.Height(); ++y)
        for (int32_t i = 0; i < r.RowBytes(); ++i) r.Row(y)[i] = static_cast<uint8_t>(i * 3 + y * 7 + seed);
}

bool samePixels(const Raster& a, const Raster& b) {
    return a.PixelBytes() == b.PixelBytes() &&
           std::memcmp(a.Pixels(), b.Pixels(), a.PixelBytes()) == 0;
}

// The picture files, one pair of names per picture, made once per process.
struct PictureFiles {
    fuzzing::InputFile plain[kMaxPictures] = {fuzzing::InputFile("_0.bin"), fuzzing::InputFile("_1.bin"),
                                              fuzzing::InputFile("_2.bin")};
    fuzzing::InputFile jpeg[kMaxPictures] = {fuzzing::InputFile("_0.jpg"), fuzzing::InputFile("_1.jpg"),
                                             fuzzing::InputFile("_2.jpg")};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::PinJpegLibrary();
    avxHostSetMemoryLimit(fuzzing::kHostMemoryBudget);
    // A static object: its files are removed when the process ends.
    static PictureFiles files;
    static Show* show = new Show();
    static KeyFrame* stageCache = new KeyFrame[SlotCount];
    if (size > fuzzing::kLargestInput) return 0;

    FuzzInput in(data, size);
    const int32_t fieldType = in.byte() % 5;
    const uint8_t flags = in.byte();
    const int32_t width = 1 + in.byte() % 48, height = 1 + in.byte() % 32;
    hostVideo.width = 1 + in.byte() % 64;
    hostVideo.height = 1 + in.byte() % 48;
    if (flags & FlagVideoAtTargetSize) {
        hostVideo.width = width;
        hostVideo.height = height;
    }
    const int32_t frame = static_cast<int16_t>(in.u16());
    const int32_t pictures = in.byte() % (kMaxPictures + 1);
    const fuzzing::InputFile* named[kMaxPictures] = {};
    for (int32_t p = 0; p < pictures; ++p) {
        const bool jpegName = (in.byte() & 1) != 0;
        size_t length = in.u16();
        if (length > in.remaining()) length = in.remaining();
        size_t taken = 0;
        const uint8_t* bytes = in.rest(taken);
        named[p] = jpegName ? &files.jpeg[p] : &files.plain[p];
        if (!named[p]->Write(bytes, length)) return 0;
        in = FuzzInput(bytes + length, taken - length);
    }
    size_t showSize = 0;
    const uint8_t* showBytes = in.rest(showSize);
    // Exactly sized, so that reading one byte too far is caught.
    std::unique_ptr<uint8_t[]> stored(new uint8_t[showSize ? showSize : 1]);
    if (showSize) std::memcpy(stored.get(), showBytes, showSize);

    editorLinks.stageCache = nullptr;
    show->Reset();
    if (!Deserialise(*show, stored.get(), static_cast<int32_t>(showSize), false)) show->pictureCount = 0;
    fuzzing::Check(show->pictureCount >= 0 && show->pictureCount <= SlotCount);
    if (pictures > 0) {
        for (int32_t slot = 0; slot < show->pictureCount && slot < kSlotsLoaded; ++slot) {
            FileSpec picture;
            std::memset(&picture, 0, sizeof picture);
            SetFileSpecPath(picture, named[slot % pictures]->Path().c_str());
            LoadPicture(*show, picture, slot);
        }
    }
    for (int32_t slot = 0; slot < show->pictureCount; ++slot)
        fuzzing::Check(show->pictureImages[slot].Depth() == 32);

    show->fieldSwap = (flags & FlagFieldSwap) != 0;
    show->flopTopField = (flags & FlagFlopTopField) != 0;
    show->backgroundSource = (flags & FlagHostVideo) ? BackgroundFromHost : 0;
    show->fastDisplay = (flags & FlagFastDisplay) != 0;
    // With fastDisplay the background is what the editor held before: here
    // the raster every show starts with.
    show->backgroundRaster.Create(16, 16, 8);
    currentFrame = frame < 0 ? 0 : frame;
    fetchHostFrame = fetchVideo;
    if (flags & FlagStageCache) {
        for (int32_t slot = 0; slot < SlotCount; ++slot)
            EvaluatePicture(*show, stageCache[slot], slot, currentFrame, 0);
        editorLinks.stageCache = stageCache;
    }
    fuzzing::Check(StartBandWorkers((flags & FlagWorkers) ? 3 : 1));

    Raster target(width, height, 32);
    fuzzing::Check(target.Header() != nullptr);
    fillPattern(target, static_cast<uint8_t>(frame));
    Raster before(width, height, 32);
    fuzzing::Check(target.CopyPixelsTo(&before, false));

    fuzzing::Check(ComposeFrame(*show, frame, fieldType, (flags & FlagNotTopField) ? 1 : 0, target));
    fuzzing::Check(target.Width() == width && target.Height() == height && target.Depth() == 32);
    // Without pictures only the background can change the frame.
    if (show->pictureCount == 0) {
        if (show->backgroundSource != BackgroundFromHost) {
            fuzzing::Check(samePixels(target, before));
        } else if (!show->fastDisplay && hostVideo.width == width && hostVideo.height == height) {
            fuzzing::Check(samePixels(target, show->backgroundRaster));
        }
    }
    editorLinks.stageCache = nullptr;
    fetchHostFrame = nullptr;
    // No worker outlives the input: a process may end after any of them.
    StopBandWorkers();
    return 0;
}
