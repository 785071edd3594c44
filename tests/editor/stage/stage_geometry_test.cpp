// The stage's arithmetic without a window: zones, drags, the slider, the
// zoom steps, the stage's place in its window and playback time.
#include "editor/stage/stage_geometry.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

KeyFrame state(float x, float y, float w, float h, float rotation = 0) {
    KeyFrame s;
    InitKeyFrame(s);
    s.centreX = x, s.centreY = y, s.width = w, s.height = h, s.rotation = rotation;
    return s;
}

const StageView Plain = {1.0f, 0, 0};

TEST(StageGeometryTest, ZonesOfThePicture) {
    // 200 x 100 at (300, 200); radius trunc(100 / 6) = 16. Corners are turned
    // (here by 0 degrees) with trunc(0.5 + d): the left ones land at x 201, the
    // top ones at y 151.
    const KeyFrame s = state(300, 200, 200, 100);
    const struct {
        int32_t px, py, zone;
    } cases[] = {
        {201, 151, ZoneRotate}, {185, 135, ZoneRotate}, {184, 135, ZoneNone},  // top-left, edges of the box
        {217, 167, ZoneRotate}, {218, 168, ZoneMove},                          // box, then the body
        {400, 151, ZoneResize}, {416, 266, ZoneResize}, {417, 267, ZoneNone},  // right corners
        {201, 250, ZoneResize}, {300, 200, ZoneMove},   {300, 251, ZoneNone},  {150, 200, ZoneNone},
    };
    for (const auto& c : cases) EXPECT_EQ(stageHitTest(s, false, Plain, c.px, c.py), c.zone) << c.px << "," << c.py;
    EXPECT_EQ(stageHitTest(s, true, Plain, 300, 200), ZoneNone);  // locked

    // 40 wide: the radius is at least 4.
    const KeyFrame narrow = state(100, 100, 40, 40);
    EXPECT_EQ(stageHitTest(narrow, false, Plain, 77, 77), ZoneRotate);
    EXPECT_EQ(stageHitTest(narrow, false, Plain, 76, 76), ZoneNone);

    // Zoom 2 and a scroll move the zones with the picture.
    const StageView zoomed = {2.0f, 100, 50};
    EXPECT_EQ(stageHitTest(s, false, zoomed, 2 * 300 - 100, 2 * 200 - 50), ZoneMove);
    EXPECT_EQ(stageHitTest(s, false, zoomed, 2 * 200 - 100 + 1, 2 * 150 - 50 + 1), ZoneRotate);
}

TEST(StageGeometryTest, APressAndItsDragsMoveTurnAndSize) {
    KeyFrame s = state(300, 200, 200, 100);
    // Move at zoom 2: the picture follows the pointer's travel divided by the zoom.
    const StageView zoomed = {2.0f, 0, 0};
    StageDrag move = startStageDrag(s, ZoneMove, 2.0f, 620, 390);
    stageDragStep(s, move, zoomed, 680, 430, false, 0.5);
    EXPECT_FLOAT_EQ(s.centreX, 330);
    EXPECT_FLOAT_EQ(s.centreY, 220);
    // Shift keeps the axis of the longer travel since the press, grabbed off centre too.
    s = state(300, 200, 200, 100);
    stageDragStep(s, move, zoomed, 700, 400, true, 0.5);
    EXPECT_FLOAT_EQ(s.centreX, 340);
    EXPECT_FLOAT_EQ(s.centreY, 200);
    s = state(300, 200, 200, 100);
    stageDragStep(s, move, zoomed, 625, 450, true, 0.5);
    EXPECT_FLOAT_EQ(s.centreX, 300);
    EXPECT_FLOAT_EQ(s.centreY, 230);

    // The rotate handle 30 pixels to the right: +15 degrees; Shift: 0.
    s = state(300, 200, 200, 100, 10);
    StageDrag turn = startStageDrag(s, ZoneRotate, 1.0f, 200, 150);
    stageDragStep(s, turn, Plain, 230, 150, false, 0.5);
    EXPECT_FLOAT_EQ(s.rotation, 25);
    stageDragStep(s, turn, Plain, 260, 170, true, 0.5);
    EXPECT_FLOAT_EQ(s.rotation, 0);

    // Resize keeps the image's proportions; Shift follows the pointer on both axes.
    s = state(300, 200, 200, 100);
    StageDrag size = startStageDrag(s, ZoneResize, 1.0f, 400, 250);
    stageDragStep(s, size, Plain, 450, 230, false, 0.75);
    EXPECT_FLOAT_EQ(s.width, 300);
    EXPECT_FLOAT_EQ(s.height, 225);
    stageDragStep(s, size, Plain, 450, 230, true, 0.75);
    EXPECT_FLOAT_EQ(s.width, 300);
    EXPECT_FLOAT_EQ(s.height, 60);
    // Through the centre it stops at 4 x 4.
    stageDragStep(s, size, Plain, 300, 200, true, 0.75);
    EXPECT_FLOAT_EQ(s.width, 4);
    EXPECT_FLOAT_EQ(s.height, 4);
}

TEST(StageGeometryTest, KeysNudgeAndPageDownStopsAtFourByFour) {
    KeyFrame s = state(10, 10, 5, 5);
    const struct {
        int32_t code;
        float x, y, w, h;
    } steps[] = {{37, 9, 10, 5, 5}, {39, 10, 10, 5, 5}, {38, 10, 9, 5, 5}, {40, 10, 10, 5, 5},
                 {34, 10, 10, 4, 4}, {34, 10, 10, 4, 4}, {33, 10, 10, 5, 5}};
    for (const auto& c : steps) {
        EXPECT_TRUE(nudgeStageState(s, c.code)) << c.code;
        EXPECT_FLOAT_EQ(s.centreX, c.x);
        EXPECT_FLOAT_EQ(s.centreY, c.y);
        EXPECT_FLOAT_EQ(s.width, c.w);
        EXPECT_FLOAT_EQ(s.height, c.h);
    }
    EXPECT_FALSE(nudgeStageState(s, 65));
}

TEST(StageGeometryTest, SliderZoomAndPlace) {
    const struct {
        int32_t x, amount;
    } slider[] = {{100, 0}, {90, 0}, {101, 1}, {176, 98}, {177, 100}, {300, 100}};
    for (const auto& c : slider) EXPECT_EQ(stageSliderAmount(c.x, 100), c.amount) << c.x;

    EXPECT_EQ(zoomedIn(0.5f), 0.75f);
    EXPECT_EQ(zoomedIn(1.0f), 2.0f);
    EXPECT_EQ(zoomedIn(2.0f), 2.0f);
    EXPECT_EQ(zoomedOut(2.0f), 1.0f);
    EXPECT_EQ(zoomedOut(0.5f), 0.5f);
    EXPECT_EQ(zoomedIn(1.5f), 1.5f);

    // Zoom 2 on a 16:9 stage in a 1000-pixel client: 1706 wide from x 0.
    const Rect wide = stagePictureRect(1000, 900, 2.0f, 853, 480);
    EXPECT_EQ(wide.left, 0);
    EXPECT_EQ(wide.width(), 1706);
    EXPECT_EQ(wide.top, 0);
    const Rect centred = stagePictureRect(1000, 700, 1.0f, 640, 480);
    EXPECT_EQ(centred.left, 180);
    EXPECT_EQ(centred.top, 110);
}

TEST(StageGeometryTest, PlaybackTime) {
    EXPECT_EQ(playbackTicksPerFrame(10000000, 2997), 333667);
    EXPECT_EQ(playbackTicksPerFrame(0, 2997), 1);
    EXPECT_EQ(playbackTicksPerFrame(10000000, 0), 1000000000);
    EXPECT_EQ(playbackFrame(10, +1, 333667 * 5, 333667), 15);
    EXPECT_EQ(playbackFrame(10, -1, 333667 * 11, 333667), -1);  // past 0: playback ends
    EXPECT_EQ(playbackFrame(10, +1, 1000, 0), 1010);
}

TEST(StageGeometryTest, ThePictureUnderThePointerSkipsLockedOnes) {
    std::unique_ptr<Show> show(new Show());
    show->pictureCount = 2;
    KeyFrame cache[SlotCount];
    cache[0] = state(100, 100, 80, 80);
    cache[1] = state(110, 100, 80, 80);
    EXPECT_EQ(stagePictureUnder(*show, cache, Plain, 100, 100, 7), 0);
    EXPECT_EQ(stagePictureUnder(*show, cache, Plain, 125, 100, 7), 1);  // outside 0's quarter box
    show->locks[0] = 1;
    EXPECT_EQ(stagePictureUnder(*show, cache, Plain, 100, 100, 7), 1);
    EXPECT_EQ(stagePictureUnder(*show, cache, Plain, 300, 300, 7), 7);
}

}  // namespace
