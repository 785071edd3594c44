// The timeline's time scale (frames per 60 pixels), the canvas width it
// gives a show, and the mappings between frames and canvas x.
#pragma once

#include <cstdint>

enum : int32_t {
    PixelsPerScaleStep = 60,
    TimelineLeftMargin = 4,
    MaximumContentWidth = 32700,
    // Below this a frame takes more than 12 pixels; never 0.
    MinimumTimeScale = 5,
};

// Whole frames per second from frames per second x 100, never below 1.
int32_t wholeFramesPerSecond(int32_t frameRate100);

// The scale a show of `length` frames starts with: 5 under three seconds,
// 10 under eight, else one second.
int32_t initialTimeScale(int32_t length, int32_t frameRate100);
// length x 60 / scale + 4, at most 32700.
int32_t contentWidthFor(int32_t length, int32_t timeScale);

// The smallest scale (a multiple of 5) at which the end of a show of
// `length` frames still lies on the canvas.
int32_t smallestReachingScale(int32_t length);
// Twice the scale, at most 64 seconds, down to whole seconds above one.
int32_t enlargedTimeScale(int32_t timeScale, int32_t frameRate100);
// Half the scale, at least a quarter second, down to a multiple of 5; never
// so small that the end of the show leaves the canvas.
int32_t contractedTimeScale(int32_t timeScale, int32_t frameRate100, int32_t length);

int32_t frameToX(int32_t frame, int32_t timeScale);
// Canvas x to a frame; left of the first frame gives 0.
int32_t xToFrame(int32_t x, int32_t timeScale);
