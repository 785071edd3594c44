// A PNG title with a soft alpha edge lands in a show exactly as the 32-bit
// Targa of the same pixels does, and composes over video bit for bit alike.
#include "show/editor_links.h"
#include "show/frame_renderer.h"
#include "show/picture_loader.h"
#include "show/show.h"
#include "tests/imaging/picture_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const Raster& r) {
    return std::vector<uint8_t>(r.Pixels(), r.Pixels() + r.PixelBytes());
}

// Video whose every pixel differs, so that any difference in coverage shows.
int32_t busyVideo(int32_t frame, Raster& target) {
    if (!target.Create(720, 486, 32)) return 0;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t i = 0; i < target.RowBytes(); ++i) target.Row(y)[i] = static_cast<uint8_t>(i * 5 + y * 3 + frame);
    return 1;
}

// The picture loaded into a new show, turned, scaled and half transparent,
// composed over frame 1 of the video.
struct Composed {
    std::vector<uint8_t> picture, frame, background;
};

Composed compose(const std::string& fixture) {
    Composed out;
    std::unique_ptr<Show> show(new Show);
    show->showPicErrors = 0;
    if (LoadPicture(*show, SpecFor(FixturePath(fixture)), -1) != 0) return out;
    // Centred at its own size by the loader; turned, enlarged unevenly, faded.
    KeyFrame& k = show->keys[0][0];
    k.rotation = 17;
    k.width *= 2.6f;
    k.height *= 2.2f;
    k.amount = 30;
    Raster target(720, 486, 32);
    ComposeFrame(*show, 1, FieldTypeFrame, 1, target);
    out.picture = bytesOf(show->pictureImages[0]);
    out.frame = bytesOf(target);
    out.background = bytesOf(show->backgroundRaster);
    return out;
}

class PngCompose : public ::testing::Test {
protected:
    void SetUp() override {
        fetchHostFrame = busyVideo;
        editorLinks.stageCache = nullptr;
        currentFrame = 1;
    }
    void TearDown() override { fetchHostFrame = nullptr; }
};

TEST_F(PngCompose, SoftEdgedPngComposesAsTheTargaOfItsPixels) {
    Raster png;
    ASSERT_EQ(ReadPicture(FixturePath("png_soft_edge.png"), png), PictureRead);
    ASSERT_EQ(png.Depth(), 32);
    // The edge is soft: alphas between the extremes, as well as both extremes.
    int32_t soft = 0, clear = 0, opaque = 0;
    for (int32_t y = 0; y < png.Height(); ++y)
        for (int32_t x = 0; x < png.Width(); ++x) {
            const uint8_t a = png.Row(y)[4 * x + 3];
            soft += a > 0 && a < 255;
            clear += a == 0;
            opaque += a == 255;
        }
    ASSERT_GT(soft, 100);
    ASSERT_GT(clear, 0);
    ASSERT_GT(opaque, 0);

    const Composed fromPng = compose("png_soft_edge.png");
    ASSERT_FALSE(fromPng.frame.empty());
    ASSERT_NE(fromPng.frame, fromPng.background) << "the picture must show in the frame";
    for (const char* targa : {"png_soft_edge.tga", "png_soft_edge_rle.tga"}) {
        SCOPED_TRACE(targa);
        const Composed fromTarga = compose(targa);
        ASSERT_FALSE(fromTarga.frame.empty());
        EXPECT_TRUE(fromTarga.picture == fromPng.picture) << "the slot images differ";
        EXPECT_TRUE(fromTarga.frame == fromPng.frame) << "the composed frames differ";
    }
}

}  // namespace
