// A plain, unoptimised form of ComposePicture, kept beside the fast one so
// that a differential test can hold the two to the same bytes.
#pragma once

#include "base/keyframe.h"
#include "imaging/raster.h"

#include <cstdint>

bool ComposePictureReference(const Raster& picture, Raster& target, const KeyFrame& state,
                             int32_t brush, int32_t tintColour, int32_t fieldCode,
                             int32_t stageWidth, int32_t stageHeight);
