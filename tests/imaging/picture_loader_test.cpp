// LoadPicture: slot choice, the alpha edge, feathering, video-safe colours,
// the first keyframe of a new picture, and what a failed load leaves.
#include "host/avx/avx_host.h"
#include "platform/platform.h"
#include "show/picture_loader.h"
#include "show/show.h"
#include "tests/imaging/message_box_closer.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> messages;
void recordMessage(const char* text, int32_t) { messages.push_back(text); }

// Gives each test a fresh Show with video colours, feathering and picture errors switched off, so
// a test turns on just what it is about. The message hook collects texts without their numbers.
class LoadPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        show.reset(new Show);
        ASSERT_EQ(show->stageRaster.Width(), 640);
        show->videoColours = 0;
        show->featherAlpha = 0;
        show->showPicErrors = 0;
        messages.clear();
        PlatformSetMessageHook(recordMessage);
    }
    void TearDown() override { PlatformSetMessageHook(nullptr); }

    int32_t load(const std::string& fixture, int32_t slot) {
        return LoadPicture(*show, SpecFor(FixturePath(fixture)), slot);
    }
    // Refers to the image inside the show, so a later load into the same slot changes what it
    // sees.
    const Raster& image(int32_t slot) { return show->pictureImages[slot]; }
    // Assumes four bytes per pixel with alpha last. The row is a raster row, counted from the
    // bottom.
    uint8_t alpha(int32_t slot, int32_t x, int32_t row) { return image(slot).Row(row)[4 * x + 3]; }

    std::unique_ptr<Show> show;
};

TEST_F(LoadPictureTest, NewPictureGoesToTheFirstFreeSlotCentredAtItsSize) {
    ASSERT_EQ(load("show_200x100.bmp", -1), 0);
    EXPECT_EQ(show->pictureCount, 1);
    EXPECT_EQ(show->dirty, 1);
    EXPECT_STREQ(show->files[0].path, FixturePath("show_200x100.bmp").c_str());
    const KeyFrame& key = show->keys[0][0];
    // Half the stage width of 640 that SetUp asserts.
    EXPECT_EQ(key.centreX, 320.0f);
    EXPECT_EQ(key.centreY, 240.0f);
    EXPECT_EQ(key.width, 200.0f);
    EXPECT_EQ(key.height, 100.0f);
    EXPECT_EQ(key.rotation, 0.0f);
    EXPECT_EQ(key.amount, 0.0f);
    ASSERT_EQ(image(0).Width(), 200);
    ASSERT_EQ(image(0).Height(), 100);
    ASSERT_EQ(image(0).Depth(), 32);
    Raster file;
    ASSERT_EQ(ReadPicture(FixturePath("show_200x100.bmp"), file), PictureRead);
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t x = 0; x < 200; ++x) {
            // An opaque 24-bit file gets alpha 0 on its outermost pixels and 255 everywhere
            // inside.
            bool ring = row == 0 || row == 99 || x == 0 || x == 199;
            ASSERT_EQ(alpha(0, x, row), ring ? 0 : 255) << x << "," << row;
            // The slot image has 4 bytes per pixel and the file 3, so the same x has two offsets;
            // the colours must survive the change of depth.
            ASSERT_EQ(std::memcmp(image(0).Row(row) + 4 * x, file.Row(row) + 3 * x, 3), 0) << x << "," << row;
        }
}

TEST_F(LoadPictureTest, FeatheringSoftensTheEdgeInsideTheRing) {
    ASSERT_EQ(load("show_200x100.bmp", -1), 0);
    Raster expected;
    // The copy has to be taken before the second load, which overwrites slot 0. It holds the
    // hard-edged alpha, and two passes of FeatherAlpha over it must equal what a load with
    // feathering on produces.
    image(0).CopyPixelsTo(&expected, true);
    expected.FeatherAlpha();
    expected.FeatherAlpha();
    show->featherAlpha = 1;
    ASSERT_EQ(load("show_200x100.bmp", 0), 0);
    EXPECT_EQ(std::memcmp(image(0).Pixels(), expected.Pixels(), expected.PixelBytes()), 0);
    EXPECT_EQ(alpha(0, 0, 50), 0);
    EXPECT_EQ(alpha(0, 100, 0), 0);
    EXPECT_LT(alpha(0, 1, 50), 255);
    EXPECT_LT(alpha(0, 100, 1), 255);
    // The in-place filter carries the softening inward from the bottom row.
    EXPECT_GT(alpha(0, 100, 50), alpha(0, 100, 1));
}

TEST_F(LoadPictureTest, TransparentPictureKeepsItsAlpha) {
    ASSERT_EQ(load("show_transparent32.bmp", -1), 0);
    for (int32_t row = 0; row < image(0).Height(); ++row)
        for (int32_t x = 0; x < image(0).Width(); ++x) EXPECT_EQ(alpha(0, x, row), 0);
}

TEST_F(LoadPictureTest, VideoColoursSqueezeWhiteAndBlack) {
    show->videoColours = 1;
    ASSERT_EQ(load("show_black_white.bmp", -1), 0);
    // (1, 1) from the top of a 3-row picture is row 1 of the raster.
    const uint8_t* black = image(0).Row(1) + 4 * 1;
    // Row 2 is the top row of the three, so this is pixel (3, 0) counted from the top.
    const uint8_t* white = image(0).Row(2) + 4 * 3;
    // Black is raised from 0 to 15 and white lowered from 255 to 234. The fourth byte is alpha and
    // not part of this check.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(black[c], 15);
        EXPECT_EQ(white[c], 234);
    }
}

TEST_F(LoadPictureTest, ThirtyFirstPictureGoesToSlot30UncountedAndReplacingKeepsKeys) {
    // Setting the count by hand stands in for 30 loads. The next new picture then lands in slot 30
    // and the count stays at 30.
    show->pictureCount = 30;
    EXPECT_EQ(load("bmp24_3x4.bmp", -1), 30);
    EXPECT_EQ(show->pictureCount, 30);
    EXPECT_EQ(image(30).Width(), 3);

    show->keyCounts[3] = 3;
    KeyFrame key = {};
    key.centreX = 17;
    key.width = 5;
    key.time = 40;
    show->keys[3][0] = key;
    show->keys[3][2] = key;
    // Takes the slot's whole key array as bytes, beyond the three keys in use, so that a
    // replacement which rewrote the first key or cleared the rest would be noticed.
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(show->keys[3]),
                                reinterpret_cast<uint8_t*>(show->keys[3] + MaxKeys));
    EXPECT_EQ(load("bmp24_7x5.bmp", 3), 3);
    EXPECT_EQ(show->pictureCount, 30);
    EXPECT_EQ(show->keyCounts[3], 3);
    EXPECT_EQ(std::memcmp(before.data(), show->keys[3], before.size()), 0);
    EXPECT_EQ(image(3).Width(), 7);
    EXPECT_STREQ(show->files[3].path, FixturePath("bmp24_7x5.bmp").c_str());
}

TEST_F(LoadPictureTest, MissingFileWithPictureErrorsOffLoadsThePlaceholder) {
    EXPECT_EQ(LoadPicture(*show, SpecFor(ScratchPath("gone.bmp")), -1), 0);
    EXPECT_EQ(show->pictureCount, 1);
    EXPECT_EQ(image(0).Width(), 160);
    EXPECT_EQ(image(0).Height(), 120);
    // The show keeps the path that was asked for, although the pixels are the placeholder's.
    EXPECT_STREQ(show->files[0].path, ScratchPath("gone.bmp").c_str());
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoadPictureTest, FailedLoadLeavesTheSlotUntouched) {
    MessageBoxCloser closer;
    show->showPicErrors = 1;
    ASSERT_EQ(load("bmp24_7x5.bmp", -1), 0);
    // Cleared after the successful load, so that a failing one which set it would be caught.
    show->dirty = 0;
    // A failed load hands back the slot number it was given: 0 here, -1 for the two new pictures
    // below.
    EXPECT_EQ(LoadPicture(*show, SpecFor(ScratchPath("gone.bmp")), 0), 0);
    EXPECT_EQ(LoadPicture(*show, SpecFor(ScratchPath("gone.bmp")), -1), -1);
    EXPECT_EQ(load("bmp_rle.bmp", -1), -1);
    EXPECT_EQ(show->pictureCount, 1);
    EXPECT_EQ(image(0).Width(), 7);
    EXPECT_STREQ(show->files[0].path, FixturePath("bmp24_7x5.bmp").c_str());
    EXPECT_EQ(show->dirty, 0);
    // One message for each of the three failures; the last belongs to bmp_rle.bmp.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2], "Can't read compressed images");
}

TEST_F(LoadPictureTest, ShortNamesAndSlotsOutsideTheShowDoNothing) {
    // A two-character name returns 0 rather than the requested -1. The slots out of range below
    // come back unchanged.
    EXPECT_EQ(LoadPicture(*show, SpecFor("ab"), -1), 0);
    EXPECT_EQ(LoadPicture(*show, SpecFor(FixturePath("bmp24_7x5.bmp")), 32), 32);
    EXPECT_EQ(LoadPicture(*show, SpecFor(FixturePath("bmp24_7x5.bmp")), -2), -2);
    EXPECT_EQ(show->pictureCount, 0);
    EXPECT_EQ(show->dirty, 0);
}

TEST_F(LoadPictureTest, NoMemoryForTheSlotImageSaysSoAndReturns0) {
    MessageBoxCloser closer;
    // Granted: the scratch raster and the file's raster; refused: the slot image.
    avxHostFailAllocationsAfter(2);
    int32_t result = load("bmp24_7x5.bmp", 4);
    // Lifts the limit straight after the load, before the checks, so that later allocations in
    // this program are not refused.
    avxHostFailAllocationsAfter(-1);
    // Running out of memory returns 0 even though slot 4 was asked for, unlike a failed read,
    // which returns the requested slot.
    EXPECT_EQ(result, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Not Enough Memory to load Image");
    // The slot already names the new file although its image was refused, so this failure does not
    // leave the slot as it was.
    EXPECT_STREQ(show->files[4].path, FixturePath("bmp24_7x5.bmp").c_str());
}

}  // namespace
