// A show of one 40 x 60 picture moving fast to the right from (100, 200) to
// (lastX, 200) at frame lastTime, so that fields and frames tell apart.
#pragma once

#include "base/keyframe.h"
#include "show/show.h"

inline bool PutMovingPicture(Show& show, int32_t lastTime, int32_t lastX) {
    show.Reset();
    Raster& image = show.pictureImages[0];
    if (!image.Create(40, 60, 32)) return false;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t i = 0; i < 160; ++i) image.Row(y)[i] = static_cast<uint8_t>(y * 4 + i);
    KeyFrame k;
    InitKeyFrame(k);
    k.centreX = 100, k.centreY = 200, k.width = 80, k.height = 120, k.easeCode = EaseNone;
    show.keys[0][0] = k;
    k.time = lastTime, k.centreX = lastX;
    show.keys[0][1] = k;
    show.keyCounts[0] = 2;
    show.pictureCount = 1;
    return true;
}
