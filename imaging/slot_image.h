// The image a show slot holds for a picture read from a file.
#pragma once

#include "imaging/raster.h"

// The 32-bit slot image of a picture read into `source`: opaque unless the
// picture has its own alpha, a transparent outer ring, optionally feathered
// and squeezed into video-safe colours. False when `image` cannot be created.
bool MakeSlotImage(const Raster& source, Raster& image, bool feather, bool videoSafe);
