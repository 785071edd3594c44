// A plain fixed-point kernel for the same work as the normal brush: a
// turned, scaled 32-bit picture sampled bilinearly with 8-bit fractions and
// blended over the target, scalar code with no vector form. Its speed is
// measured beside the compositor's in the same run: on a machine shared
// with other work the ratio of the two holds when the figures do not.
#pragma once

#include "base/keyframe.h"
#include "imaging/raster.h"

// Draws `picture` as `state` places it on a stage of the target's size, at
// the opacity its amount gives.
void DrawPlainKernel(const Raster& picture, Raster& target, const KeyFrame& state);
