// The host's render call and the fetching of host frames behind the pictures.
#pragma once

#include "host/avx/avx.h"
#include "imaging/raster.h"

#include <cstdint>

extern avxInstance_v1* currentInstance;
extern const avxBounds* currentBounds;
extern uint8_t editorActive;
extern avxImage* alternateFrameImage;

// Composes the show over the call's input frame into the host's output
// image. 1 unless the host reports the render aborted, then 0.
int32_t RenderFrame(avxInstance_v1* instance, const avxBounds* bounds);

// The host library numbers alternate frames in 16 signed bits: the editor
// reaches the clip's frames up to this one.
enum { LastAlternateFrame = 32767 };

// Puts the host's video frame behind the pictures: the alternate frame
// `frame` while the editor runs on a host library of 1.5 or later, the
// call's input otherwise. 0 when no frame could be had, and for an
// alternate frame past LastAlternateFrame (never another frame instead).
int32_t FetchHostFrame(int32_t frame, Raster& target);
