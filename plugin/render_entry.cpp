#include "plugin/render_entry.h"

#include "plugin/library.h"
#include "show/show.h"

#include <new>

avxInstance_v1* currentInstance = nullptr;
const avxBounds* currentBounds = nullptr;
uint8_t editorActive = 0;
avxImage* alternateFrameImage = nullptr;

int32_t RenderFrame(avxInstance_v1* instance, const avxBounds* bounds) {
    editorActive = 0;
    currentInstance = instance;
    currentBounds = bounds;
    EnsureShow();
    if (theShow) theShow->fastDisplay = 0;
    frameRate100 = static_cast<int32_t>(instance->GetFrameRate() * 100.0);
    if (theShow) theShow->showLength = instance->GetTotalFrames();
    if (outputRaster == nullptr) outputRaster = new (std::nothrow) Raster(16, 16, 8);
    return instance->Aborted() ? 0 : 1;
}
