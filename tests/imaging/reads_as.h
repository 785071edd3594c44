// One check shared by the reader tests: a fixture reads into a raster of the
// expected size and depth, and no working buffer outlives the read.
#pragma once

#include "imaging/raster.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <string>

inline ::testing::AssertionResult ReadsAs(const std::string& fixture, Raster& raster, int32_t width,
                                          int32_t height, int32_t depth) {
    const uint32_t blocksBefore = LiveHostBlocks();
    const int32_t code = ReadPicture(FixturePath(fixture), raster);
    if (code != PictureRead) return ::testing::AssertionFailure() << "result " << code;
    if (LiveHostBlocks() != blocksBefore)
        return ::testing::AssertionFailure() << LiveHostBlocks() - blocksBefore << " blocks left behind";
    if (raster.Width() != width || raster.Height() != height || raster.Depth() != depth)
        return ::testing::AssertionFailure() << raster.Width() << " x " << raster.Height() << " x "
                                             << raster.Depth();
    return ::testing::AssertionSuccess();
}
