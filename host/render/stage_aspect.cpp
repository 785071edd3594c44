/*
 * Compares the clip's display shape with the stage's and words a warning when they differ
 * noticeably. Sizes or pixel aspects that are not positive give no warning.
 */
#include "host/render/stage_aspect.h"

#include <cmath>
#include <cstdio>

namespace {

// "16:9", or the ratio with two decimals when it has no usual name.
std::string aspectName(double ratio) {
    if (std::fabs(ratio - 4.0 / 3.0) < 0.01) return "4:3";
    if (std::fabs(ratio - 16.0 / 9.0) < 0.01) return "16:9";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", ratio);
    return text;
}

}  // namespace

std::string StageAspectWarning(int32_t width, int32_t height, int32_t sarNum, int32_t sarDen, int32_t aspectMode) {
    if (width <= 0 || height <= 0 || sarNum <= 0 || sarDen <= 0) return "";
    double clip = static_cast<double>(width) * sarNum / (static_cast<double>(height) * sarDen);
    double stage = 10000.0 / (aspectMode > 0 ? aspectMode : 7500);
    // A 1920x1080 clip with square pixels is 1.78 and the stage at 7500 is 10000 / 7500 = 1.33, so
    // the stretch of 1.33 reads as 33% wider.
    double stretch = clip / stage;
    if (std::fabs(stretch - 1.0) < 0.03) return "";
    char text[256];
    std::snprintf(text, sizeof text,
                  "the clip is %s and the stage %s: the pictures come out %.0f%% %s (--aspect chooses the stage)",
                  aspectName(clip).c_str(), aspectName(stage).c_str(), std::fabs(stretch - 1.0) * 100,
                  stretch > 1 ? "wider" : "narrower");
    return text;
}
