/*
 * Converts between picture states, which are in stage pixels, and pointer positions, which are
 * scaled by the zoom. A press is classified by stageHitTest, its zone becomes the mode of
 * startStageDrag, and stageDragStep then applies pointer positions to the state using what the
 * press recorded. The rest covers layout, the slider, nudging, zoom steps and playback time.
 * Nothing here draws or keeps state between calls.
 */
#include "editor/stage/stage_geometry.h"

#include "show/show.h"

#include <cstdlib>

namespace {

// The cast drops the fraction toward zero, so 10.9 gives 10 and -10.9 gives -10.
int32_t scaled(double value, float zoom) { return static_cast<int32_t>(value * zoom); }

const double MinimumSide = 4.0;
const double SliderScale = 1.3;

}  // namespace

Rect stagePictureRect(int32_t clientWidth, int32_t clientHeight, float zoom, int32_t rasterWidth,
                      int32_t rasterHeight) {
    const int32_t w = static_cast<int32_t>(zoom * rasterWidth);
    const int32_t h = static_cast<int32_t>(zoom * rasterHeight);
    // A 640 wide raster at zoom 1 in an 800 wide client starts at 80. At zoom 2 it would start at
    // -240, so it is moved to 0 and runs off the right side.
    int32_t left = (clientWidth - w) / 2;
    int32_t top = (clientHeight - h) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    return Rect{left, top, left + w, top + h};
}

int32_t stageHitTest(const KeyFrame& s, bool locked, const StageView& view, int32_t px, int32_t py) {
    if (locked) return ZoneNone;
    const float z = view.zoom;
    // The centre is scaled first and scrolled second, because the scroll position counts zoomed
    // pixels.
    const Point c = {scaled(s.centreX, z) - view.scrollX, scaled(s.centreY, z) - view.scrollY};
    const int32_t hw = static_cast<int32_t>(s.width * z * 0.5);
    const int32_t hh = static_cast<int32_t>(s.height * z * 0.5);
    // The reach of a corner box grows with the width: 240 at zoom 1 gives hw 120 and r 20. The
    // floor of 4 keeps small pictures' corners catchable.
    int32_t r = hw / 6;
    if (r < 4) r = 4;
    const Point corners[4] = {{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
    // Corners come before the body because their boxes overlap it. The list starts at the top
    // left, so index 0 is the rotating one, and the corners turn with the picture.
    for (int i = 0; i < 4; ++i) {
        const Point k = RotatePoint(corners[i], c, s.rotation);
        if (px >= k.x - r && px <= k.x + r && py >= k.y - r && py <= k.y + r)
            return i == 0 ? ZoneRotate : ZoneResize;
    }
    if (px >= c.x - hw && px <= c.x + hw && py >= c.y - hh && py <= c.y + hh) return ZoneMove;
    return ZoneNone;
}

int32_t stagePictureUnder(const Show& show, const KeyFrame* cache, const StageView& view, int32_t px,
                          int32_t py, int32_t fallback) {
    const float z = view.zoom;
    for (int32_t slot = 0; slot < show.pictureCount && slot < SlotCount; ++slot) {
        if (show.locks[slot]) continue;
        const KeyFrame& s = cache[slot];
        // A quarter of the size to either side of the centre: a width of 200 at zoom 1 gives a box
        // 100 wide.
        const int32_t qw = static_cast<int32_t>(s.width * z * 0.25);
        const int32_t qh = static_cast<int32_t>(s.height * z * 0.25);
        const int32_t left = scaled(s.centreX, z) - view.scrollX - qw;
        const int32_t top = scaled(s.centreY, z) - qh - view.scrollY;
        if (px >= left && px <= left + 2 * qw && py >= top && py <= top + 2 * qh) return slot;
    }
    return fallback;
}

StageDrag startStageDrag(const KeyFrame& s, int32_t mode, float zoom, int32_t px, int32_t py) {
    StageDrag d = {};
    d.mode = mode;
    d.startX = scaled(s.centreX, zoom);
    d.startY = scaled(s.centreY, zoom);
    d.pressX = px;
    d.pressY = py;
    // The scroll position is not taken off the centre here, so the offset absorbs it, and a move
    // gets the right centre by subtracting the offset alone.
    d.offsetX = px - d.startX;
    d.offsetY = py - d.startY;
    // Two pixels make one degree. A press at 200 on a rotation of 30 stores 140; moving to 220
    // then gives (220 - 140) * 0.5 = 40.
    if (mode == ZoneRotate) d.offsetX = px - static_cast<int32_t>(s.rotation * 2.0);
    return d;
}

void stageDragStep(KeyFrame& s, const StageDrag& drag, const StageView& view, int32_t px, int32_t py,
                   bool shift, double imageRatio) {
    const float z = view.zoom;
    switch (drag.mode) {
    case ZoneMove:
        s.centreX = static_cast<float>((px - drag.offsetX) / z);
        s.centreY = static_cast<float>((py - drag.offsetY) / z);
        // Along the axis the pointer travelled more since the press.
        if (shift) {
            // The other axis goes back to its value at the press, undoing any drift from before
            // Shift was held. Equal distances move vertically.
            if (std::abs(px - drag.pressX) > std::abs(py - drag.pressY))
                s.centreY = static_cast<float>(drag.startY / z);
            else
                s.centreX = static_cast<float>(drag.startX / z);
        }
        break;
    case ZoneRotate:
        s.rotation = shift ? 0.0f : static_cast<float>((px - drag.offsetX) * 0.5);
        break;
    case ZoneResize: {
        const Point c = {scaled(s.centreX, z) - view.scrollX, scaled(s.centreY, z) - view.scrollY};
        // Turning the pointer back by the picture's rotation lets its distances be measured along
        // the picture's own sides.
        const Point p = RotatePoint(Point{px, py}, c, 360.0 - s.rotation);
        // The centre stays put, so the side is twice the pointer's distance: 50 pixels away at
        // zoom 0.5 gives 200.
        double w = 2.0 * std::abs(p.x - c.x) / z;
        double h = shift ? 2.0 * std::abs(p.y - c.y) / z : w * imageRatio;
        if (w < MinimumSide) w = MinimumSide;
        // The minimum comes after the ratio, so very flat pictures lose their proportions here: w
        // 5 with ratio 0.5 gives 2.5, raised to 4.
        if (h < MinimumSide) h = MinimumSide;
        s.width = static_cast<float>(w);
        s.height = static_cast<float>(h);
        break;
    }
    default:
        break;
    }
}

int32_t stageSliderAmount(int32_t canvasX, int32_t stageLeft) {
    // 50 pixels give 65, and 77 pixels already reach 100.
    const int32_t amount = static_cast<int32_t>((canvasX - stageLeft) * SliderScale);
    return amount < 0 ? 0 : amount > 100 ? 100 : amount;
}

bool nudgeStageState(KeyFrame& s, int32_t code) {
    switch (code) {
    case 37: s.centreX -= 1; return true;
    case 39: s.centreX += 1; return true;
    case 38: s.centreY -= 1; return true;
    case 40: s.centreY += 1; return true;
    case 33:
        s.width += 1;
        s.height += 1;
        return true;
    case 34:
        // A width of 4.5 stops at 4 rather than dropping to 3.5.
        s.width = s.width - 1 > MinimumSide ? s.width - 1 : static_cast<float>(MinimumSide);
        s.height = s.height - 1 > MinimumSide ? s.height - 1 : static_cast<float>(MinimumSide);
        return true;
    default:
        return false;
    }
}

namespace {
// These values are exact in binary floating point, so the comparisons with == below find them
// reliably.
const float ZoomSteps[] = {0.5f, 0.75f, 1.0f, 2.0f};
const int ZoomStepCount = 4;
}  // namespace

float zoomedIn(float zoom) {
    for (int i = 0; i + 1 < ZoomStepCount; ++i)
        if (zoom == ZoomSteps[i]) return ZoomSteps[i + 1];
    return zoom;
}

float zoomedOut(float zoom) {
    for (int i = 1; i < ZoomStepCount; ++i)
        if (zoom == ZoomSteps[i]) return ZoomSteps[i - 1];
    return zoom;
}

int64_t playbackTicksPerFrame(int64_t frequency, int32_t frameRate100) {
    if (frameRate100 < 1) frameRate100 = 1;
    // Multiplying first keeps the precision: 10,000,000 ticks a second at 2500 (25 frames a
    // second) give 400,000 ticks.
    const int64_t ticks = frequency * 100 / frameRate100;
    return ticks < 1 ? 1 : ticks;
}

int32_t playbackFrame(int32_t startFrame, int32_t direction, int64_t elapsed, int64_t ticksPerFrame) {
    if (ticksPerFrame < 1) ticksPerFrame = 1;
    // Only whole frames count: from 100 backwards, 1,000,000 ticks at 400,000 each give 98. The
    // sum is 64-bit, so it can be limited to the int32_t range afterwards.
    const int64_t frame = startFrame + direction * (elapsed / ticksPerFrame);
    return frame > INT32_MAX ? INT32_MAX : frame < INT32_MIN ? INT32_MIN : static_cast<int32_t>(frame);
}
