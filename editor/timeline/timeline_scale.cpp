/*
 * Converts between frames and canvas pixels and chooses the scales that keep a show's end on a
 * canvas of limited width. Zooming goes through enlargedTimeScale and contractedTimeScale, whose
 * results are never below MinimumTimeScale. Products are formed in 64 bits and clamped on the way
 * back to 32, so long shows do not wrap around.
 */
#include "editor/timeline/timeline_scale.h"

#include <cstdint>

namespace {

// Guards the divisions below against a scale of zero or less.
int32_t safeScale(int32_t timeScale) { return timeScale < 1 ? 1 : timeScale; }

int32_t clampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t wholeFramesPerSecond(int32_t frameRate100) {
    // Adding 50 rounds to the nearest whole rate: 2997 gives 30. A rate of 40 gives 0, which is
    // raised to 1 because callers divide by the result.
    const int64_t fps = (static_cast<int64_t>(frameRate100) + 50) / 100;
    return fps < 1 ? 1 : clampToInt32(fps);
}

int32_t initialTimeScale(int32_t length, int32_t frameRate100) {
    const int64_t fps = wholeFramesPerSecond(frameRate100);
    int64_t scale;
    if (length < 3 * fps)
        scale = 5;
    else if (length < 8 * fps)
        scale = 10;
    else
        scale = fps;
    return scale < MinimumTimeScale ? MinimumTimeScale : clampToInt32(scale);
}

int32_t contentWidthFor(int32_t length, int32_t timeScale) {
    if (length < 0) length = 0;
    const int64_t width = static_cast<int64_t>(length) * PixelsPerScaleStep / safeScale(timeScale) + TimelineLeftMargin;
    return width > MaximumContentWidth ? MaximumContentWidth : static_cast<int32_t>(width);
}

int32_t smallestReachingScale(int32_t length) {
    if (length < 0) length = 0;
    // frameToX(length) must stay left of the canvas's last pixel column.
    const int64_t room = MaximumContentWidth - 1 - TimelineLeftMargin;
    // Both divisions round up, since rounding down could push the end off the canvas. For 10000
    // frames, 600000 / 32695 gives 19, which becomes 20.
    int64_t scale = (static_cast<int64_t>(length) * PixelsPerScaleStep + room - 1) / room;
    scale = (scale + MinimumTimeScale - 1) / MinimumTimeScale * MinimumTimeScale;
    return scale < MinimumTimeScale ? MinimumTimeScale : clampToInt32(scale);
}

int32_t enlargedTimeScale(int32_t timeScale, int32_t frameRate100) {
    const int64_t fps = wholeFramesPerSecond(frameRate100);
    int64_t n = 2 * static_cast<int64_t>(timeScale);
    if (n > 64 * fps) n = 64 * fps;
    // At 30 frames per second, doubling 25 gives 50, which is cut to 30.
    if (n > fps) n = n / fps * fps;
    return n < MinimumTimeScale ? MinimumTimeScale : clampToInt32(n);
}

int32_t contractedTimeScale(int32_t timeScale, int32_t frameRate100, int32_t length) {
    const int32_t fps = wholeFramesPerSecond(frameRate100);
    int32_t n = fps / 4 > timeScale / 2 ? fps / 4 : timeScale / 2;
    n = n / 5 * 5;
    if (n < MinimumTimeScale) n = MinimumTimeScale;
    // Contracting never enlarges past the scale it started from.
    const int32_t reaching = smallestReachingScale(length);
    // If the halved scale is too small, falls back to the smallest that reaches, or stays put. For
    // 10000 frames at 30 per second, 30 halves to 15 and becomes 20; from 20 it stays at 20.
    if (n < reaching) n = reaching < timeScale ? reaching : (timeScale > n ? timeScale : n);
    return n;
}

int32_t frameToX(int32_t frame, int32_t timeScale) {
    return clampToInt32(static_cast<int64_t>(frame) * PixelsPerScaleStep / safeScale(timeScale) + TimelineLeftMargin);
}

// Division truncates both ways, so a round trip can lose a frame: at scale 25, frame 1 maps to x
// 6, which maps back to frame 0.
int32_t xToFrame(int32_t x, int32_t timeScale) {
    const int64_t frame = (static_cast<int64_t>(x) - TimelineLeftMargin) * safeScale(timeScale) / PixelsPerScaleStep;
    return frame < 1 ? 0 : clampToInt32(frame);
}
