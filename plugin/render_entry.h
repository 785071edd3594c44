// The host's render call and the fetching of host frames behind the pictures.
#pragma once

#include "host/avx/avx.h"
#include "imaging/raster.h"

#include <cstdint>

extern avxInstance_v1* currentInstance;
extern const avxBounds* currentBounds;
extern uint8_t editorActive;
extern avxImage* alternateFrameImage;

int32_t RenderFrame(avxInstance_v1* instance, const avxBounds* bounds);
