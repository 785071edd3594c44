/*
 * Pins down how a Show behaves in memory, without storing it: the values it is built with, the
 * limits of key access and picture selection, and what Reset clears or keeps. The last test covers
 * the options that the constructor takes from the settings text. That text and effectName live
 * outside Show, so they have to be set before the Show is built.
 */
#include "show/show.h"
#include "show/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(ShowModel, FreshShowHasOneDefaultKeyPerSlot) {
    auto show = std::make_unique<Show>();
    EXPECT_EQ(show->pictureCount, 0);
    EXPECT_EQ(show->dirty, 0);
    EXPECT_EQ(show->keyClipboard.time, NoNumber);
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
    // The aspect is height over width for a stage 480 high: 480 / 0.75 = 640, and 480 / 0.5625 =
    // 853.33, which is cut to 853.
    EXPECT_EQ(StageWidthForAspect(0.75f), 640);
    EXPECT_EQ(StageWidthForAspect(0.5625f), 853);
}

}  // namespace

namespace {

TEST(ShowModel, GetKeyAndSetKeyIgnoreOutOfRange) {
    auto show = std::make_unique<Show>();
    KeyFrame k;
    InitKeyFrame(k);
    k.centreX = 5;
    k.time = 42;
    // Keys run from 0 to 127 and slots from 0 to 31, so each pair has one index just outside its
    // range.
    struct Case { int index, slot; } bad[] = {{128, 0}, {-1, 0}, {0, 32}, {0, -1}};
    for (const Case& c : bad) {
        show->SetKey(c.index, k, c.slot);
        EXPECT_EQ(show->dirty, 0);
        KeyFrame out;
        InitKeyFrame(out);
        // A mark that GetKey has to leave in place when it refuses the index.
        out.time = 7;
        show->GetKey(c.index, out, c.slot);
        EXPECT_EQ(out.time, 7);
    }
    // The limit is the size of the table, not the counts in use: this show has no pictures and one
    // key per slot, yet the last cell takes a key.
    show->SetKey(127, k, 31);
    EXPECT_EQ(show->dirty, 1);
    KeyFrame out;
    show->GetKey(127, out, 31);
    EXPECT_EQ(std::memcmp(&out, &k, sizeof k), 0);
}

TEST(ShowModel, SelectPictureIsClamped) {
    auto show = std::make_unique<Show>();
    // With no pictures, pictureCount - 1 would be -1; the selection has to stay at 0 instead.
    show->SelectPicture(5);
    EXPECT_EQ(show->selectedPicture, 0);
    show->pictureCount = 3;
    show->SelectPicture(9);
    EXPECT_EQ(show->selectedPicture, 2);
    show->SelectPicture(-4);
    EXPECT_EQ(show->selectedPicture, 0);
    show->SelectPicture(1);
    EXPECT_EQ(show->selectedPicture, 1);
}

TEST(ShowModel, ResetKeepsClipboardAndSettingsButClearsPictures) {
    auto show = std::make_unique<Show>();
    show->keyClipboard.time = 12;
    show->keyClipboard.centreX = 3;
    show->pictureCount = 2;
    show->keyCounts[1] = 5;
    show->brushes[1] = BrushTint;
    show->locks[1] = 1;
    show->dirty = 1;
    show->changeStamp = 99;
    show->aspect = 0.5625f;
    show->showLength = 300;
    // A size unlike the 8-pixel-wide image of a new show, so the check after Reset proves that the
    // image was replaced.
    show->pictureImages[1].Create(30, 20, 32);
    show->Reset();
    EXPECT_EQ(show->keyClipboard.time, 12);
    EXPECT_EQ(show->keyClipboard.centreX, 3.0f);
    EXPECT_EQ(show->pictureCount, 0);
    EXPECT_EQ(show->keyCounts[1], 1);
    EXPECT_EQ(show->brushes[1], BrushNormal);
    EXPECT_EQ(show->locks[1], 0);
    EXPECT_EQ(show->dirty, 0);
    EXPECT_EQ(show->changeStamp, 0);
    EXPECT_EQ(show->aspect, 0.5625f);
    EXPECT_EQ(show->showLength, 300);
    EXPECT_EQ(show->pictureImages[1].Width(), 8);
    EXPECT_EQ(show->undoTop, -1);
}

}  // namespace

namespace {

// The options the advanced options write come back at start-up, like the
// settings beside them.
TEST(ShowModel, ConstructionReadsPictureErrorsAndFeathering) {
    // The settings are looked up in the section that effectName names, so it has to match the
    // heading put before each case's text.
    std::snprintf(effectName, sizeof effectName, "Quorvantile");
    // A missing entry gives the default, 0 for picture errors and 1 for the other two. A number
    // other than 0, such as 5 or -2, counts as 1.
    struct Case { const char* settings; uint8_t showPicErrors, featherAlpha, videoColours; } cases[] = {
        {"", 0, 1, 1},
        {"ShowPicError=1\r\nAlphaBlur=0\r\n", 1, 0, 1},
        {"AlphaBlur=1\r\nShowPicError=0\r\nVideoColors=0\r\n", 0, 1, 0},
        {"ShowPicError=5\r\nAlphaBlur=-2\r\n", 1, 1, 1},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[Quorvantile]\r\n") + c.settings;
        SetSettingsText(text.c_str(), static_cast<uint32_t>(text.size()));
        auto show = std::make_unique<Show>();
        EXPECT_EQ(show->showPicErrors, c.showPicErrors) << c.settings;
        EXPECT_EQ(show->featherAlpha, c.featherAlpha) << c.settings;
        EXPECT_EQ(show->videoColours, c.videoColours) << c.settings;
        // Reset is not start-up: it leaves them alone.
        show->showPicErrors = 1 - c.showPicErrors;
        // showPicErrors was just flipped away from its setting, so a Reset that read the settings
        // again would turn it back and fail the check.
        show->Reset();
        EXPECT_EQ(show->showPicErrors, 1 - c.showPicErrors) << c.settings;
        EXPECT_EQ(show->featherAlpha, c.featherAlpha) << c.settings;
    }
    // The settings text outlives this test, so it is emptied for tests that build a Show later.
    SetSettingsText("", 0);
}

}  // namespace
