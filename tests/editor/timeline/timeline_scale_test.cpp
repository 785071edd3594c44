// The timeline's scale, canvas width, frame mappings, the scale commands'
// steps, and where the window sits against its owner.
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(TimelineScale, AShowStartsWithTheScaleAndCanvasItsLengthGives) {
    struct Case {
        int32_t length, rate100, scale, width;
    } cases[] = {
        {60, 2997, 5, 724},          // 12 pixels a frame
        {1800, 3000, 30, 3604},
        {20000, 3000, 30, 32700},    // the canvas stops at 32700
        {89, 3000, 5, 1072},         // under three seconds
        {90, 3000, 10, 544},         // three seconds
        {239, 3000, 10, 1438},
        {240, 3000, 30, 484},        // eight seconds
        {100, 0, 5, 1204},           // no rate: one frame a second, scale never below 5
        {100, 40, 5, 1204},
        {0, 2500, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SCOPED_TRACE(c.rate100);
        const int32_t scale = initialTimeScale(c.length, c.rate100);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(contentWidthFor(c.length, scale), c.width);
    }
}

TEST(TimelineScale, FramesAndCanvasXMapBothWays) {
    EXPECT_EQ(frameToX(0, 5), 4);
    EXPECT_EQ(frameToX(1, 5), 16);
    EXPECT_EQ(frameToX(100, 30), 204);
    EXPECT_EQ(frameToX(7, 30), 18);    // truncated
    EXPECT_EQ(xToFrame(204, 30), 100);
    EXPECT_EQ(xToFrame(205, 30), 100);
    EXPECT_EQ(xToFrame(16, 5), 1);
    EXPECT_EQ(xToFrame(4, 30), 0);
    EXPECT_EQ(xToFrame(0, 30), 0);     // left of the first frame
    EXPECT_EQ(xToFrame(-200, 30), 0);
    // A scale of 0 never divides.
    EXPECT_EQ(frameToX(10, 0), 604);
}

TEST(TimelineScale, EnlargeAndContractStepTheScaleKeepingTheEndOnTheCanvas) {
    struct Case {
        const char* name;
        bool enlarge;
        int32_t scale, rate100, length, expected;
    } cases[] = {
        {"contract 40", false, 40, 3000, 1800, 20},
        {"contract 10", false, 10, 3000, 1800, 5},   // larger of 7 and 5, down to 5
        {"contract at 5", false, 5, 1000, 1800, 5},  // never 0 at a low rate
        {"contract no rate", false, 5, 0, 100, 5},
        {"enlarge 40", true, 40, 3000, 1800, 60},    // 80 down to whole seconds
        {"enlarge 1000", true, 1000, 3000, 1800, 1920},
        {"enlarge 5", true, 5, 3000, 1800, 10},
        // Long shows: the end would leave the 32700-pixel canvas at 30.
        {"contract long show", false, 60, 3000, 20000, 40},
        {"contract at the end's scale", false, 40, 3000, 20000, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t scale = c.enlarge ? enlargedTimeScale(c.scale, c.rate100)
                                        : contractedTimeScale(c.scale, c.rate100, c.length);
        EXPECT_EQ(scale, c.expected);
        // The last frame still lies on the canvas.
        EXPECT_LE(frameToX(c.length, scale), contentWidthFor(c.length, scale));
    }
}

TEST(TimelineLayout, TheWindowTakesTheOwnersBottomBandForItsRows) {
    const Rect owner = {0, 0, 1024, 768};
    struct Case {
        int32_t rowMode, pictures, contentWidth;
        Rect expected;
    } cases[] = {
        // One row: 84 above the bar; inset by 16; an eighth narrower on the left.
        {1, 3, 5000, {140, 684, 1008, 752}},
        {4, 3, 5000, {140, 669, 1008, 752}},    // 15 x 3 + 54
        {4, 12, 5000, {140, 594, 1008, 752}},   // at most 8 rows
        {4, 0, 5000, {140, 699, 1008, 752}},    // at least 1
        {1, 1, 724, {285, 684, 1008, 752}},     // never wider than the canvas
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowMode * 100 + c.pictures);
        const Rect r = timelinePlacement(owner, 16, c.rowMode, c.pictures, c.contentWidth);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    EXPECT_EQ(timelineBandHeight(1, 30), 84);
    EXPECT_EQ(timelineBandHeight(4, 30), 174);
    // Vertical scrolling: none in one row; in all rows down to the last
    // picture's track, 30 pictures too.
    struct Scroll {
        int32_t height, client, rowMode, pictures, maximum, page;
    } scrolls[] = {
        {68, 50, 1, 30, 68, 69}, {83, 65, 4, 3, 64, 65}, {158, 140, 4, 12, 199, 140},
        {158, 140, 4, 30, 469, 140}, {158, 0, 4, 0, 34, 1},
    };
    for (const Scroll& c : scrolls) {
        SCOPED_TRACE(c.pictures * 10 + c.rowMode);
        const VerticalScroll v = timelineVerticalScroll(c.height, c.client, c.rowMode, c.pictures);
        EXPECT_EQ(v.maximum, c.maximum);
        EXPECT_EQ(v.page, c.page);
    }
    EXPECT_EQ(trackRowAt(14), 0);
    EXPECT_EQ(trackRowAt(26), 0);
    EXPECT_EQ(trackRowAt(27), 1);
    EXPECT_EQ(trackRowAt(44), 2);
}

}  // namespace
