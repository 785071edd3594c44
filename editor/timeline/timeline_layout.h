// Where the timeline sits against the main window and what its tracks show:
// pure computations the window draws and tests read.
#pragma once

#include "base/geometry.h"

#include <cstdint>

struct Show;

enum : int32_t {
    TrackSpacing = 15,
    TrackHeight = 16,
    FirstTrackTop = 14,
    MarkSize = 12,
    MarkWidth = 16,
    // Rows the window opens up to in all-rows mode; more scroll.
    MostRowsShown = 8,
    // Key marks closer than this are drawn on top of each other.
    OverlapDistance = 4,
};

// Height the timeline keeps at the bottom of the owner's window: one row,
// or one per picture (1 to 8). The stage stops above it.
int32_t timelineBandHeight(int32_t rowMode, int32_t pictureCount);

// The window rectangle (screen) from the owner's rectangle and the width of
// a horizontal scroll bar: the bottom band, inset by a bar's width, an
// eighth narrower on the left, never wider than the canvas.
Rect timelinePlacement(const Rect& owner, int32_t barWidth, int32_t rowMode, int32_t pictureCount,
                       int32_t contentWidth);
// The vertical scroll range and page of a window `height` high: nothing to
// scroll in one row; in all rows every track down to the last picture's.
struct VerticalScroll {
    int32_t maximum;
    int32_t page;
};
VerticalScroll timelineVerticalScroll(int32_t height, int32_t clientHeight, int32_t rowMode, int32_t pictureCount);

// The row of the track at canvas y (rows 15 pixels apart from y 12).
int32_t trackRowAt(int32_t canvasY);

// One key mark of a track, as the paint draws it.
struct MarkPlan {
    Rect rect;
    int32_t bitmap;
    bool red;
    // An earlier key's mark lies less than 4 pixels away: ringed in red.
    bool overlapped;
};

// A hold between two keys of equal geometry and amount.
struct HoldPlan {
    int32_t y;
    int32_t x0, x1;
    int32_t textLeft, textWidth;
    bool leftLine, rightLine, text;
};

enum { MostKeysPlanned = 128 };

struct TrackPlan {
    Rect track;
    MarkPlan marks[MostKeysPlanned];
    int32_t markCount;
    HoldPlan holds[MostKeysPlanned];
    int32_t holdCount;
    // The key under the current-frame line (or tagged), -1 for none; only
    // the selected picture's track selects a key.
    int32_t selectedKey;
};

struct TrackInputs {
    int32_t slot;
    int32_t top;
    int32_t contentWidth;
    int32_t timeScale;
    int32_t currentFrame;
    bool selected;
    bool yellow;
    int32_t labelWidth;
    int32_t holdTextWidth;
};

// Lays out the track of picture `in.slot`; false for a slot without keys.
bool planTrack(const Show& show, const TrackInputs& in, TrackPlan& plan);

// The label of picture `slot`: its file's name up to the first dot and the
// brush's suffix (" / Blur" ...).
void trackLabel(const Show& show, int32_t slot, char* text, int32_t capacity);
