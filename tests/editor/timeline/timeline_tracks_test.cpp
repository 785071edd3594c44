// What a track shows: key marks by lock and colour, the key under the
// current-frame line, rings around marks drawn on top of each other, holds.
#include "editor/timeline/timeline_layout.h"
#include "editor/timeline/timeline_scale.h"
#include "resources/resource_ids.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class TimelineTracks : public ::testing::Test {
protected:
    void SetUp() override {
        show.reset(new Show());
        show->Reset();
        show->showLength = 1800;
        show->pictureCount = 2;
        show->keyCounts[1] = 1;
        InitKeyFrame(show->keys[1][0]);
    }
    // Keys of picture 0 at `times`, each moved right by its index so that no
    // two look alike unless the test says so.
    void keysAt(std::initializer_list<int32_t> times) {
        int32_t j = 0;
        for (int32_t t : times) {
            KeyFrame& k = show->keys[0][j];
            InitKeyFrame(k);
            k.time = t;
            k.centreX = 100.0f + j;
            ++j;
        }
        show->keyCounts[0] = j;
    }
    TrackInputs inputs(int32_t slot = 0, bool selected = true) {
        return TrackInputs{slot, 14, contentWidthFor(1800, 30), 30, 0, selected, false, 50, 40};
    }
    std::unique_ptr<Show> show;
    TrackPlan plan;
};

TEST_F(TimelineTracks, MarksSitOnTheirFramesAndTheFirstAtTheTracksLeft) {
    keysAt({40, 100, 1800});
    TrackInputs in = inputs();
    in.currentFrame = 500;
    ASSERT_TRUE(planTrack(*show, in, plan));
    ASSERT_EQ(plan.markCount, 3);
    EXPECT_EQ(plan.track.left, 4);
    EXPECT_EQ(plan.track.top, 14);
    EXPECT_EQ(plan.track.bottom, 30);
    EXPECT_EQ(plan.marks[0].rect.left, 6);      // key 0 at the left whatever its time
    EXPECT_EQ(plan.marks[1].rect.left, 198);    // frameX(100) - 6
    EXPECT_EQ(plan.marks[1].rect.top, 16);
    EXPECT_EQ(plan.marks[1].rect.right - plan.marks[1].rect.left, 16);
    EXPECT_EQ(plan.marks[2].rect.left, 3604 - 14);  // limited to the canvas
    for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(plan.marks[j].bitmap, IDB_KEY_CYAN);
    EXPECT_EQ(plan.selectedKey, -1);
}

TEST_F(TimelineTracks, TheKeyUnderTheLineIsRedAndSelectedOnlyOnTheSelectedPicture) {
    keysAt({0, 100, 200});
    struct Case {
        const char* name;
        int32_t frame;
        bool selected, locked, yellow;
        uint16_t tag;
        int32_t selectedKey;
        int32_t bitmapOfKey1;
    } cases[] = {
        {"line on key 1", 100, true, false, false, 0, 1, IDB_KEY_RED_CYAN},
        {"line 8 px left of key 1's frame", 96, true, false, false, 0, 1, IDB_KEY_RED_CYAN},
        {"line 9 px left", 95, true, false, false, 0, -1, IDB_KEY_CYAN},
        {"line 4 frames right", 104, true, false, false, 0, 1, IDB_KEY_RED_CYAN},
        {"line 5 frames right", 105, true, false, false, 0, -1, IDB_KEY_CYAN},
        {"yellow track", 100, true, false, true, 0, 1, IDB_KEY_RED_YELLOW},
        {"other picture", 100, false, false, false, 0, -1, IDB_KEY_CYAN},
        {"locked", 100, true, true, false, 0, -1, IDB_KEY_LOCKED_CYAN},
        {"locked yellow", 100, true, true, true, 0, -1, IDB_KEY_LOCKED_YELLOW},
        {"tagged, selected picture", 300, true, false, false, 1, 1, IDB_KEY_RED_CYAN},
        // A tagged key of another picture is red but selects nothing there.
        {"tagged, other picture", 300, false, false, false, 1, -1, IDB_KEY_RED_CYAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show->locks[0] = c.locked;
        show->keys[0][1].tag54 = c.tag;
        TrackInputs in = inputs(0, c.selected);
        in.currentFrame = c.frame;
        in.yellow = c.yellow;
        ASSERT_TRUE(planTrack(*show, in, plan));
        EXPECT_EQ(plan.selectedKey, c.selectedKey);
        EXPECT_EQ(plan.marks[1].bitmap, c.bitmapOfKey1);
    }
}

TEST_F(TimelineTracks, MarksTwoPixelsApartAreRingedInRed) {
    keysAt({0, 100, 101, 102, 400});
    ASSERT_TRUE(planTrack(*show, inputs(), plan));
    EXPECT_FALSE(plan.marks[1].overlapped);
    EXPECT_TRUE(plan.marks[2].overlapped);   // 2 px right of key 1
    EXPECT_TRUE(plan.marks[3].overlapped);   // 4 px from key 1 but 2 px from key 2
    EXPECT_FALSE(plan.marks[4].overlapped);
    keysAt({0, 100, 102});
    ASSERT_TRUE(planTrack(*show, inputs(), plan));
    EXPECT_FALSE(plan.marks[2].overlapped);  // 4 px apart
}

TEST_F(TimelineTracks, EqualKeysShowAHoldWithItsTextWhenThereIsRoom) {
    keysAt({0, 100, 200, 210});
    // Keys 1, 2 and 3 alike; key 0 and key 1 differ in position.
    show->keys[0][2].centreX = show->keys[0][1].centreX;
    show->keys[0][3].centreX = show->keys[0][1].centreX;
    ASSERT_TRUE(planTrack(*show, inputs(), plan));
    ASSERT_EQ(plan.holdCount, 2);
    const HoldPlan& wide = plan.holds[0];
    EXPECT_EQ(wide.y, 16 + 6);
    EXPECT_EQ(wide.x0, 212);
    EXPECT_EQ(wide.x1, 396);
    EXPECT_EQ(wide.textLeft, 212 + (184 - 40) / 2);
    EXPECT_TRUE(wide.leftLine);
    EXPECT_TRUE(wide.rightLine);
    EXPECT_TRUE(wide.text);
    // 20 px between the frames: lines, no room for the text.
    const HoldPlan& narrow = plan.holds[1];
    EXPECT_EQ(narrow.x0, 412);
    EXPECT_EQ(narrow.x1, 416);
    EXPECT_FALSE(narrow.text);
    EXPECT_FALSE(narrow.leftLine);
    EXPECT_TRUE(narrow.rightLine);

    // After the first key the hold starts behind the picture's label.
    show->keys[0][0].centreX = show->keys[0][1].centreX;
    ASSERT_TRUE(planTrack(*show, inputs(), plan));
    ASSERT_EQ(plan.holdCount, 3);
    EXPECT_EQ(plan.holds[0].x0, frameToX(0, 30) + 8 + 50 + 14);
    // Any other channel that differs breaks the hold.
    show->keys[0][2].amount = 0.5f;
    ASSERT_TRUE(planTrack(*show, inputs(), plan));
    EXPECT_EQ(plan.holdCount, 1);
}

TEST_F(TimelineTracks, LabelsNameTheFileAndTheBrush) {
    struct Case {
        int32_t brush;
        const char* label;
    } cases[] = {
        {0, "logo"}, {1000, "logo / Blur"}, {2000, "logo / Pix"}, {3000, "logo / Dark"},
        {4000, "logo / Light"}, {5000, "logo / Tint"}, {6000, "logo / B&W"}, {7000, "logo"}, {-1000, "logo"},
    };
    std::snprintf(show->files[0].path, sizeof show->files[0].path, "C:\\pictures\\logo.final.tga");
    for (const Case& c : cases) {
        show->brushes[0] = c.brush;
        char text[300];
        trackLabel(*show, 0, text, sizeof text);
        EXPECT_STREQ(text, c.label);
    }
}

}  // namespace
