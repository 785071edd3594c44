// The JPEG library is loaded for each picture and released after it.
#include "imaging/jpeg_library.h"
#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Availability and loading are separate states: asking for the first must leave the second false,
// and so must a whole read, whether it succeeds or fails.
TEST(JpegLibrary, FoundBesideTheProgramAndNeverKeptLoaded) {
    EXPECT_TRUE(JpegAvailable());
    EXPECT_FALSE(JpegLibraryLoaded());
    Raster raster;
    ASSERT_EQ(ReadPicture(FixturePath("jpg_width3.jpg"), raster), PictureRead);
    EXPECT_FALSE(JpegLibraryLoaded());
    // A failing read releases it too.
    ASSERT_EQ(ReadPicture(CrasherPath("jpg_garbage.jpg"), raster), PictureUnreadable);
    EXPECT_FALSE(JpegLibraryLoaded());
}

TEST(JpegLibrary, EntryPointsThroughOneDecode) {
    JPEG_CORE_PROPERTIES record;
    std::memset(&record, 0, sizeof record);
    EXPECT_EQ(JpegRead(&record, IJL_JFILE_READPARAMS), -1);  // nothing loaded yet
    ASSERT_EQ(JpegInit(&record), 0);
    EXPECT_TRUE(JpegLibraryLoaded());
    const std::string path = FixturePath("jpg_width3.jpg");
    // The record takes just a pointer, so path must stay alive and unchanged through both reads.
    record.JPGFile = path.c_str();
    ASSERT_EQ(JpegRead(&record, IJL_JFILE_READPARAMS), 0);
    EXPECT_EQ(record.JPGWidth, 3);
    EXPECT_EQ(record.JPGHeight, 4);
    EXPECT_EQ(record.JPGChannels, 3);
    // Rows of 9 bytes padded to 12: the padding is left alone.
    uint8_t dib[4 * 12];
    // The filler shows up stray writes: a decoder that touched the padding would change some 0xEE.
    std::memset(dib, 0xEE, sizeof dib);
    record.DIBBytes = dib;
    record.DIBWidth = 3;
    record.DIBHeight = 4;
    record.DIBChannels = 3;
    record.DIBColor = IJL_BGR;
    // Three pixels of three channels take 9 bytes; 3 more bring the row to 12.
    record.DIBPadBytes = 3;
    record.JPGColor = IJL_YCBCR;
    ASSERT_EQ(JpegRead(&record, IJL_JFILE_READWHOLEIMAGE), 0);
    for (int row = 0; row < 4; ++row)
        for (int i = 9; i < 12; ++i) EXPECT_EQ(dib[row * 12 + i], 0xEE);
    std::vector<Colour> want = ReferenceColours("jpg_width3.jpg", 3, 4);
    // ReferenceColours returns nothing when its file is missing or short, so this must hold before
    // want[0] is read.
    ASSERT_EQ(want.size(), 12u);
    // Top row first, blue-green-red.
    EXPECT_NEAR(dib[2], want[0].r, 2);
    EXPECT_NEAR(dib[0], want[0].b, 2);
    EXPECT_EQ(JpegFree(&record), 0);
    EXPECT_FALSE(JpegLibraryLoaded());
    // The library is already released, so a second free reports -1, as the read before JpegInit
    // did.
    EXPECT_EQ(JpegFree(&record), -1);
}

}  // namespace
