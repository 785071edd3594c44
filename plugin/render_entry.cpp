/*
 * Composes the show into the host's output image and fetches the host's video for it. RenderFrame
 * stores the calling instance and bounds in globals, brings frame rate, length and show up to
 * date, has ComposeFrame draw into outputRaster and copies that out row by row. FetchHostFrame is
 * reached through a hook that carries a frame number and a raster but no instance, so it relies on
 * those globals, which must be set first.
 */
#include "plugin/render_entry.h"

#include "plugin/instance_show.h"
#include "plugin/library.h"
#include "show/frame_renderer.h"
#include "show/show.h"

#include <algorithm>
#include <cstring>
#include <new>

avxInstance_v1* currentInstance = nullptr;
const avxBounds* currentBounds = nullptr;
uint8_t editorActive = 0;
avxImage* alternateFrameImage = nullptr;

namespace {

// Alternate frames exist from host library 1.5 on.
const int32_t AlternateFrameVersion = 15;

int32_t FieldTypeFromHost(int32_t field) {
    switch (field) {
    case avxFieldOne:
        return FieldTypeFirst;
    case avxFieldTwo:
        return FieldTypeSecond;
    case avxFieldBoth:
        return FieldTypeBoth;
    default:
        return FieldTypeFrame;
    }
}

// Length of a span whose both ends are included; 0 when no raster could
// hold it, so that Create refuses it.
int32_t SpanLength(int32_t from, int32_t to) {
    // The ends may come in either order: 0 to 719 and 719 to 0 both give 720. The sum is 64-bit
    // because the full int32 range would overflow.
    const int64_t length = (from < to ? int64_t(to) - from : int64_t(from) - to) + 1;
    return length > MaxRasterSide ? 0 : static_cast<int32_t>(length);
}

// `width` 32-bit pixels from (x, y) of a host image, or null when the image
// has no such run of pixels there.
uint8_t* HostPixelRun(avxImage* image, int32_t x, int32_t y, int32_t width) {
    uint8_t* first = static_cast<uint8_t*>(image->GetPixelPtr(x, y, 0));
    if (first == nullptr || width < 1 || int64_t(x) + width - 1 > INT32_MAX) return nullptr;
    uint8_t* last = static_cast<uint8_t*>(image->GetPixelPtr(x + width - 1, y, 0));
    // The last pixel must lie exactly 4 bytes per step after the first, 2876 bytes for a width of
    // 720; otherwise the row cannot be copied as one block.
    if (last == nullptr || last - first != 4 * int64_t(width - 1)) return nullptr;
    return first;
}

int32_t NotAborted(avxInstance_v1* instance) { return instance->Aborted() ? 0 : 1; }

}  // namespace

int32_t RenderFrame(avxInstance_v1* instance, const avxBounds* bounds) {
    if (instance == nullptr) return 0;
    // Cleared so that FetchHostFrame takes this call's input and not an alternate frame.
    editorActive = 0;
    int32_t notTop = instance->IsTopField() ? 0 : 1;
    currentInstance = instance;
    currentBounds = bounds;
    EnsureShow();
    if (theShow) theShow->fastDisplay = 0;

    TakeInstanceFrameRate(*instance);
    const int32_t totalFrames = instance->GetTotalFrames();
    if (theShow) theShow->showLength = totalFrames;

    // Starts as a small placeholder that Create resizes below; it is kept between renders and
    // freed by ShutDownLibrary.
    if (outputRaster == nullptr) outputRaster = new (std::nothrow) Raster(16, 16, 8);
    if (outputRaster == nullptr) return NotAborted(instance);

    int32_t size = 0;
    const void* data = instance->GetInstanceData(&size);
    if (theShow) BringShowInLineWithInstance(data, size);

    int32_t fieldType = FieldTypeFromHost(instance->GetField());
    // In field mode 0 the whole frame is drawn, and the field order read above is overridden.
    if (instance->GetFieldMode() == 0) {
        fieldType = FieldTypeFrame;
        notTop = 1;
    }

    avxImage* out = instance->GetOutput(0);
    if (bounds == nullptr) return NotAborted(instance);
    const int32_t width = SpanLength(bounds->left, bounds->right);
    const int32_t height = SpanLength(bounds->top, bounds->bottom);
    if (!outputRaster->Create(width, height, 32)) return NotAborted(instance);

    const int32_t frame = instance->GetCurrentFrame();
    if (theShow == nullptr || !ComposeFrame(*theShow, frame, fieldType, notTop, *outputRaster))
        return NotAborted(instance);

    // Raster row 0 is the bottom of the picture; the host's first row is its top.
    const int32_t left = std::min(bounds->left, bounds->right);
    const int32_t top = std::min(bounds->top, bounds->bottom);
    for (int32_t i = 0; out != nullptr && i < height; ++i) {
        uint8_t* dest = HostPixelRun(out, left, top + i, width);
        if (dest == nullptr) break;
        // With a height of 480, the host's first row takes raster row 479.
        std::memcpy(dest, outputRaster->Row(height - 1 - i), 4 * static_cast<size_t>(width));
        if (instance->Aborted()) break;
    }
    return NotAborted(instance);
}

int32_t FetchHostFrame(int32_t frame, Raster& target) {
    avxInstance_v1* instance = currentInstance;
    if (instance == nullptr) return 0;
    avxVersion version = {};
    avxGlobal::GetHostLibraryVersion(nullptr, 0, &version);

    avxImage* source = nullptr;
    int32_t width = 0, height = 0, firstRow = 0, firstColumn = 0;
    // The version is compared in tenths, so 1.5 gives 15 and 2.0 gives 20.
    if (editorActive && version.major * 10 + version.minor >= AlternateFrameVersion) {
        // The range is checked before the cast below: 32768 would wrap to a negative 16-bit
        // number.
        if (alternateFrameImage == nullptr || frame < 0 || frame > LastAlternateFrame) return 0;
        instance->GetAlternateFrameSize(0, &width, &height);
        if (!instance->GetAlternateFrame(0, static_cast<int16_t>(frame), alternateFrameImage, 0))
            return 0;
        source = alternateFrameImage;
    } else {
        if (currentBounds == nullptr) return 0;
        width = SpanLength(currentBounds->left, currentBounds->right);
        height = SpanLength(currentBounds->top, currentBounds->bottom);
        source = instance->GetInput(0);
        // The input image is addressed in the coordinates of the bounds, while an alternate frame
        // is read from row and column 0.
        firstRow = std::min(currentBounds->top, currentBounds->bottom);
        firstColumn = std::min(currentBounds->left, currentBounds->right);
    }
    if (source == nullptr || !target.Create(width, height, 32)) return 0;

    for (int32_t i = 0; i < height; ++i) {
        const uint8_t* row = HostPixelRun(source, firstColumn, firstRow + i, width);
        if (row == nullptr) break;
        std::memcpy(target.Row(height - 1 - i), row, 4 * static_cast<size_t>(width));
        if (instance->Aborted()) break;
    }
    return 1;
}
