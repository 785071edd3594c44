#include "show/show.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(ShowModel, FreshShowHasOneDefaultKeyPerSlot) {
    auto show = std::make_unique<Show>();
    EXPECT_EQ(show->pictureCount, 0);
    EXPECT_EQ(show->dirty, 0);
    EXPECT_EQ(show->keyClipboard.time, EmptyClipboardTime);
    for (int s = 0; s < SlotCount; ++s) {
        EXPECT_EQ(show->keyCounts[s], 1);
        const KeyFrame& k = show->keys[s][0];
        EXPECT_EQ(k.time, 0);
        EXPECT_EQ(k.centreX, 200.0f);
        EXPECT_EQ(k.centreY, 200.0f);
        EXPECT_EQ(k.width, 100.0f);
        EXPECT_EQ(k.height, 100.0f);
        EXPECT_EQ(show->tintColours[s], 255);
        EXPECT_EQ(show->brushes[s], BrushNormal);
        EXPECT_EQ(show->locks[s], 0);
        EXPECT_EQ(show->pictureImages[s].Width(), 8);
        EXPECT_EQ(show->pictureImages[s].Depth(), 32);
    }
    EXPECT_EQ(show->stageRaster.Width(), 640);
    EXPECT_EQ(show->stageRaster.Height(), 480);
    EXPECT_EQ(show->showLength, 1800);
    EXPECT_EQ(show->backgroundSource, 2);
    EXPECT_EQ(show->featherAlpha, 1);
    EXPECT_EQ(show->videoColours, 1);
    EXPECT_EQ(show->autoAddKey, 1);
}

TEST(ShowModel, StageWidthFollowsAspect) {
    EXPECT_EQ(StageWidthForAspect(0.75f), 640);
    EXPECT_EQ(StageWidthForAspect(0.5625f), 853);
}

}  // namespace
