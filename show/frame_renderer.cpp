#include "show/frame_renderer.h"

#include "imaging/compositor.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/show.h"

#include <algorithm>

HostFrameFetch fetchHostFrame = nullptr;

namespace {

void DrawPictures(Show& show, Raster& target, int32_t frame, int32_t fieldOffset,
                  int32_t fieldCode, bool fromStageCache) {
    const int32_t count = std::min(std::max(show.pictureCount, 0), static_cast<int32_t>(SlotCount));
    const int32_t stageWidth = show.stageRaster.Width(), stageHeight = show.stageRaster.Height();
    for (int32_t slot = count - 1; slot >= 0; --slot) {
        KeyFrame state;
        if (fromStageCache)
            state = editorLinks.stageCache[slot];
        else
            EvaluatePicture(show, state, slot, frame, fieldOffset);
        ComposePicture(show.pictureImages[slot], target, state, show.brushes[slot],
                       show.tintColours[slot], fieldCode, stageWidth, stageHeight);
    }
}

}  // namespace

bool ComposeFrame(Show& show, int32_t frame, int32_t fieldType, int32_t notTopField,
                  Raster& target) {
    if (show.backgroundSource == BackgroundFromHost) {
        if (!show.fastDisplay && fetchHostFrame) fetchHostFrame(currentFrame, show.backgroundRaster);
        show.backgroundRaster.ScaleInto(&target, 0, 0);
    }
    const int32_t swap = show.fieldSwap ? 1 : 0;
    if (fieldType == FieldTypeBoth) {
        DrawPictures(show, target, frame, swap, FieldOddRows, false);
        DrawPictures(show, target, frame, 1 - swap, FieldEvenRows, false);
        return true;
    }
    int32_t fieldCode = FieldWholeFrame, fieldOffset = 0;
    if (fieldType == FieldTypeFirst || fieldType == FieldTypeSecond) {
        const int32_t n = (notTopField != 0) != (show.flopTopField != 0) ? 1 : 0;
        fieldCode = FieldEvenRowsOfField - n;
        fieldOffset = fieldType == FieldTypeFirst ? swap : 1 - swap;
    }
    DrawPictures(show, target, frame, fieldOffset, fieldCode,
                 frame < 0 && editorLinks.stageCache != nullptr);
    return true;
}
