// A program with no JPEG library beside it: JPEG pictures give code 3 and the
// show says JPEG is not available.
#include "imaging/jpeg_library.h"
#include "imaging/raster.h"
#include "show/show.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(JpegAbsent, JpegFilesGiveCode3AndTheShowKnows) {
    EXPECT_FALSE(JpegAvailable());
    std::unique_ptr<Show> show(new Show);
    EXPECT_EQ(show->jpegAvailable, 0);
    for (const char* file : {"jpg_baseline.jpg", "jpg_grey.jpg"}) {
        Raster raster(5, 5, 24);
        EXPECT_EQ(ReadPicture(FixturePath(file), raster), PictureUnreadable) << file;
        EXPECT_EQ(raster.Width(), 5);
    }
    JPEG_CORE_PROPERTIES record = {};
    EXPECT_EQ(JpegInit(&record), -1);
    EXPECT_FALSE(JpegLibraryLoaded());
    // Other formats do not need it.
    Raster raster;
    EXPECT_EQ(ReadPicture(FixturePath("bmp24_3x4.bmp"), raster), PictureRead);
}

}  // namespace
