#include "show/frame_renderer.h"

#include "imaging/band_workers.h"
#include "imaging/compositor.h"
#include "platform/platform.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/settings.h"
#include "show/show.h"

#include <algorithm>
#include <cstring>
#include <numeric>

HostFrameFetch fetchHostFrame = nullptr;
const char* const RenderThreadsKey = "RenderThreads";

namespace {

// The pictures of one pass, states evaluated, drawn in bands of rows.
struct BandedPictures {
    Show* show;
    Raster* target;
    const KeyFrame* states;
    int32_t firstSlot, endSlot;  // drawn from firstSlot down to endSlot + 1
    int32_t fieldCode, stageWidth, stageHeight;
    int32_t bandRows;
    // Copied into each band's rows before its pictures are drawn there (the
    // rows are then in that core's cache), or null.
    const Raster* background;
    const HostRows* hostBackground;
    // Each band's finished rows are copied to these, or null.
    const HostRows* finished;
};

// Rows firstRow .. endRow - 1, counted from the top, of one raster into
// another of the same layout.
void CopyRows(const Raster& from, Raster& to, int32_t firstRow, int32_t endRow) {
    const int32_t height = to.Height();
    for (int32_t row = std::max(height - endRow, 0); row < height - firstRow; ++row)
        std::memcpy(to.Row(row), from.Row(row), static_cast<size_t>(to.RowBytes()));
}

// Rows firstRow .. endRow - 1, counted from the top, between the host's
// rows and a raster of their size (rasters keep the top row last).
void CopyHostRows(const HostRows& rows, Raster& raster, bool intoRaster, int32_t firstRow,
                  int32_t endRow) {
    const size_t rowBytes = static_cast<size_t>(rows.width) * 4;
    for (int32_t y = std::max(firstRow, 0); y < std::min(endRow, rows.rows); ++y) {
        uint8_t* hostRow = rows.top + y * rows.stride;
        uint8_t* rasterRow = raster.Row(rows.rows - 1 - y);
        if (intoRaster)
            std::memcpy(rasterRow, hostRow, rowBytes);
        else
            std::memcpy(hostRow, rasterRow, rowBytes);
    }
}

// The texels that slot's picture reads in target rows firstRow .. endRow - 1.
FetchAhead SlotBytesRead(const BandedPictures& b, int32_t slot, int32_t firstRow, int32_t endRow) {
    return PictureBytesRead(b.show->pictureImages[slot], *b.target, b.states[slot],
                            b.show->brushes[slot], b.fieldCode, b.stageWidth, b.stageHeight,
                            firstRow, endRow);
}

// Each picture is drawn while the next one's texels are fetched.
void DrawBand(void* context, int32_t band) {
    const BandedPictures& b = *static_cast<const BandedPictures*>(context);
    const int32_t firstRow = band * b.bandRows;
    const int32_t endRow = std::min(firstRow + b.bandRows, b.target->Height());
    FetchNow(SlotBytesRead(b, b.firstSlot, firstRow, endRow));
    if (b.background) CopyRows(*b.background, *b.target, firstRow, endRow);
    if (b.hostBackground) CopyHostRows(*b.hostBackground, *b.target, true, firstRow, endRow);
    for (int32_t slot = b.firstSlot; slot > b.endSlot; --slot) {
        const FetchAhead next =
            slot - 1 > b.endSlot ? SlotBytesRead(b, slot - 1, firstRow, endRow) : FetchAhead();
        ComposePictureRows(b.show->pictureImages[slot], *b.target, b.states[slot],
                           b.show->brushes[slot], b.show->tintColours[slot], b.fieldCode,
                           b.stageWidth, b.stageHeight, firstRow, endRow, next);
    }
    if (b.finished) CopyHostRows(*b.finished, *b.target, false, firstRow, endRow);
}

// Bands per thread: enough that threads finishing early find more work.
const int32_t BandsPerThread = 6;

int32_t BandCount(const BandPool* workers, const Raster& target) {
    return std::min(std::max(target.Height(), 1), PoolThreads(workers) * BandsPerThread);
}

// The background's plain copy, shared like the pictures.
struct BandedCopy {
    const Raster* from;
    Raster* to;
    int32_t bandRows;
};

void CopyBand(void* context, int32_t band) {
    const BandedCopy& c = *static_cast<const BandedCopy*>(context);
    CopyRows(*c.from, *c.to, band * c.bandRows, std::min((band + 1) * c.bandRows, c.to->Height()));
}

// The host's rows copied in or out by the threads, in bands.
struct BandedHostCopy {
    const HostRows* rows;
    Raster* raster;
    bool intoRaster;
    int32_t bandRows;
};

void HostCopyBand(void* context, int32_t band) {
    const BandedHostCopy& c = *static_cast<const BandedHostCopy*>(context);
    CopyHostRows(*c.rows, *c.raster, c.intoRaster, band * c.bandRows, (band + 1) * c.bandRows);
}

void CopyAllHostRows(BandPool* workers, const HostRows& rows, Raster& raster, bool intoRaster) {
    const int32_t bands = BandCount(workers, raster);
    BandedHostCopy copy = {&rows, &raster, intoRaster, (raster.Height() + bands - 1) / bands};
    RunPoolBands(workers, HostCopyBand, &copy, bands);
}

// Rasters of one size and layout: the background is a plain copy, which
// threads can share.
bool PlainCopy(const BandPool* workers, const Raster& background, const Raster& target) {
    return PoolThreads(workers) > 1 && background.Header() && target.Header() &&
           background.Width() == target.Width() && background.Height() == target.Height() &&
           background.Depth() == target.Depth() && background.RowBytes() == target.RowBytes();
}

// ScaleInto with border 0; a plain copy is shared among the threads.
void LayBackground(BandPool* workers, const Raster& background, Raster& target) {
    if (PlainCopy(workers, background, target)) {
        const int32_t bands = BandCount(workers, target);
        BandedCopy copy = {&background, &target, (target.Height() + bands - 1) / bands};
        RunPoolBands(workers, CopyBand, &copy, bands);
        return;
    }
    background.ScaleInto(&target, 0, 0);
}

// Draws the pictures over `background` or `hostBackground` laid into the
// target first, unless both are null (the target holds the background
// already); the finished rows are copied to `finished` unless it is null.
void DrawPictures(BandPool* workers, Show& show, Raster& target, int32_t frame, int32_t fieldOffset,
                  int32_t fieldCode, bool fromStageCache, const Raster* background,
                  const HostRows* hostBackground, const HostRows* finished) {
    const int32_t count = std::min(std::max(show.pictureCount, 0), static_cast<int32_t>(SlotCount));
    const int32_t stageWidth = show.stageRaster.Width(), stageHeight = show.stageRaster.Height();
    KeyFrame states[SlotCount];
    for (int32_t slot = count - 1; slot >= 0; --slot) {
        if (fromStageCache)
            states[slot] = editorLinks.stageCache[slot];
        else
            EvaluatePicture(show, states[slot], slot, frame, fieldOffset);
    }
    const int32_t threads = PoolThreads(workers);
    BandedPictures banded = {&show,       &target,     states,  0,       0,      fieldCode,
                             stageWidth, stageHeight, 0,       nullptr, nullptr, nullptr};
    const int32_t height = target.Height();
    const int32_t bands = BandCount(workers, target);
    const int32_t bandRows = (height + bands - 1) / bands;
    // Runs of pictures that can be cut into bands (every brush but blur;
    // pixelate's bands a multiple of its blocks) are drawn in bands, the
    // first run's bands laying their own rows of a plain copy of the
    // background; a blur picture is drawn whole, after every picture below
    // it and before every one above. One thread draws them all as one.
    int32_t slot = count - 1;
    while (slot >= 0) {
        banded.firstSlot = slot;
        // The run's band rows are a multiple of this; 0: drawn whole.
        int32_t multiple = 0;
        if (threads == 1) {
            slot = -1;
        } else if (BandRowMultiple(states[slot], show.brushes[slot], fieldCode) == 0) {
            --slot;
        } else {
            multiple = 1;
            for (; slot >= 0; --slot) {
                const int32_t m = BandRowMultiple(states[slot], show.brushes[slot], fieldCode);
                if (m == 0) break;
                // Their least common multiple; from the target's height on, one band.
                multiple = std::min(height, multiple / std::gcd(multiple, m) * m);
            }
        }
        const bool whole = multiple == 0;
        banded.endSlot = slot;
        banded.bandRows = whole ? height : (bandRows + multiple - 1) / multiple * multiple;
        if (background && !whole && PlainCopy(workers, *background, target))
            banded.background = background;
        else if (background)
            LayBackground(workers, *background, target);
        background = nullptr;
        // The host's rows are the target's size: read and written by the
        // bands of the first and the last run, whole or not.
        banded.hostBackground = hostBackground;
        hostBackground = nullptr;
        if (slot < 0) {
            banded.finished = finished;
            finished = nullptr;
        }
        RunPoolBands(workers, DrawBand, &banded, whole ? 1 : (height + banded.bandRows - 1) / banded.bandRows);
        banded.background = nullptr;
        banded.hostBackground = nullptr;
    }
    if (background) LayBackground(workers, *background, target);
    if (hostBackground) CopyAllHostRows(workers, *hostBackground, target, true);
    if (finished) CopyAllHostRows(workers, *finished, target, false);
}

}  // namespace

bool StartFrameWorkers() {
    const int32_t byDefault = std::min(PlatformUsableCores(), MaxBandThreads);
    return StartBandWorkers(GetSettingInt(RenderThreadsKey, byDefault));
}

void StopFrameWorkers() { StopBandWorkers(); }

namespace {

// ComposeFrame with the host's video from `hostRows` when it is not null,
// the finished frame copied back there.
void Compose(BandPool* workers, Show& show, int32_t frame, int32_t fieldType, int32_t notTopField,
             Raster& target, const HostRows* hostRows) {
    const Raster* background = nullptr;
    const HostRows* hostBackground = nullptr;
    if (show.backgroundSource == BackgroundFromHost) {
        if (!show.fastDisplay && hostRows)
            hostBackground = hostRows;
        else if (!show.fastDisplay && fetchHostFrame)
            fetchHostFrame(currentFrame, show.backgroundRaster);
        if (!hostBackground) background = &show.backgroundRaster;
    }
    const int32_t swap = show.fieldSwap ? 1 : 0;
    if (fieldType == FieldTypeBoth) {
        DrawPictures(workers, show, target, frame, swap, FieldOddRows, false, background, hostBackground,
                     nullptr);
        DrawPictures(workers, show, target, frame, 1 - swap, FieldEvenRows, false, nullptr, nullptr,
                     hostRows);
        return;
    }
    int32_t fieldCode = FieldWholeFrame, fieldOffset = 0;
    if (fieldType == FieldTypeFirst || fieldType == FieldTypeSecond) {
        const int32_t n = (notTopField != 0) != (show.flopTopField != 0) ? 1 : 0;
        fieldCode = FieldEvenRowsOfField - n;
        fieldOffset = fieldType == FieldTypeFirst ? swap : 1 - swap;
    }
    DrawPictures(workers, show, target, frame, fieldOffset, fieldCode,
                 frame < 0 && editorLinks.stageCache != nullptr, background, hostBackground,
                 hostRows);
}

}  // namespace

bool ComposeFrame(Show& show, int32_t frame, int32_t fieldType, int32_t notTopField,
                  Raster& target) {
    Compose(ProcessBandPool(), show, frame, fieldType, notTopField, target, nullptr);
    return true;
}

bool ComposeFrameInRows(Show& show, int32_t frame, int32_t fieldType, int32_t notTopField,
                        const HostRows& rows, Raster& target, BandPool* workers) {
    if (rows.top == nullptr || rows.width < 1 || rows.rows < 1 ||
        !target.Create(rows.width, rows.rows, 32))
        return false;
    Compose(workers, show, frame, fieldType, notTopField, target, &rows);
    return true;
}
