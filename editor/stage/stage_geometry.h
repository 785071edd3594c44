// The stage's arithmetic, apart from its window: where the stage picture
// sits, the zones of the selected picture, the picture under the pointer,
// one step of a drag, the amount slider, the zoom steps and playback time.
#pragma once

#include "base/geometry.h"
#include "base/keyframe.h"

#include <cstdint>

struct Show;

// The hit-zone codes, which are also the drag modes.
enum StageZone : int32_t { ZoneNone = 0, ZoneMove = 8, ZoneRotate = 9, ZoneResize = 10 };

// How the stage is shown: the zoom and the scroll position.
struct StageView {
    float zoom;
    int32_t scrollX;
    int32_t scrollY;
};

// Where a W x H stage raster shown at `zoom` sits in a client area: centred,
// never left of or above the origin.
Rect stagePictureRect(int32_t clientWidth, int32_t clientHeight, float zoom, int32_t rasterWidth,
                      int32_t rasterHeight);

// The zone of picture state `s` under the stage pointer (px, py): a corner
// box (the top-left one rotates, the others resize), the unrotated body
// (moves), or none. A locked picture has none.
int32_t stageHitTest(const KeyFrame& s, bool locked, const StageView& view, int32_t px, int32_t py);

// The first unlocked picture in slot order whose central quarter box holds
// the pointer; `fallback` when none does.
int32_t stagePictureUnder(const Show& show, const KeyFrame* cache, const StageView& view, int32_t px,
                          int32_t py, int32_t fallback);

// What a press fixed for the drag that follows it.
struct StageDrag {
    int32_t mode;
    int32_t pressX, pressY;        // the pointer at the press, stage pixels times zoom
    int32_t offsetX, offsetY;      // pointer minus the picture's centre, or the rotation's start
    int32_t startX, startY;        // the picture's centre at the press, stage pixels times zoom
};

// The drag a press at (px, py) starts on state `s` in zone `mode`.
StageDrag startStageDrag(const KeyFrame& s, int32_t mode, float zoom, int32_t px, int32_t py);

// One pointer step of a drag on state `s`. `imageRatio` is the picture's
// height over its width (resizing keeps it unless Shift is held). Shift on a
// move keeps the axis along which the pointer has travelled more since the
// press. A resize never goes below 4 x 4.
void stageDragStep(KeyFrame& s, const StageDrag& drag, const StageView& view, int32_t px, int32_t py,
                   bool shift, double imageRatio);

// The amount the slider gives at canvas x, 0 to 100.
int32_t stageSliderAmount(int32_t canvasX, int32_t stageLeft);

// The arrow and page keys' change of state `s`; false for any other code.
bool nudgeStageState(KeyFrame& s, int32_t code);

// The zoom steps: 0.5, 0.75, 1.0, 2.0; other values and either end stay.
float zoomedIn(float zoom);
float zoomedOut(float zoom);

// Counter ticks per frame at frameRate100 frames per 100 seconds; never
// below 1, also for a counter or a rate of 0.
int64_t playbackTicksPerFrame(int64_t frequency, int32_t frameRate100);
// The frame `elapsed` ticks after playback started at `startFrame`.
int32_t playbackFrame(int32_t startFrame, int32_t direction, int64_t elapsed, int64_t ticksPerFrame);
