// The render entry linked in, with a show prepared in memory: how the
// host's field facts reach the composer, and where background frames come from.
#include "host/avx/avx_host.h"
#include "plugin/library.h"
#include "plugin/render_entry.h"
#include "show/frame_renderer.h"
#include "show/interpolation.h"
#include "show/show.h"
#include "show/stored_show.h"
#include "tests/show/moving_picture.h"
#include "tests/plugin/host_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A picture moving fast to the right, so that half a frame shows.
void prepareShow() {
    EnsureShow();
    ASSERT_NE(theShow, nullptr);
    ASSERT_TRUE(PutMovingPicture(*theShow, 4, 500));
    theShow->fieldSwap = 0;
    theShow->flopTopField = 0;
}

// The output the composer gives for a field type and flag, copied top row first.
std::vector<uint8_t> composed(int32_t frame, int32_t fieldType, int32_t notTop, int32_t w, int32_t h) {
    Raster r(w, h, 32);
    ComposeFrame(*theShow, frame, fieldType, notTop, r);
    std::vector<uint8_t> top(size_t(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) std::memcpy(&top[size_t(y) * w * 4], r.Row(h - 1 - y), size_t(w) * 4);
    return top;
}

TEST(RenderEntry, FieldFactsChooseTheFieldType) {
    struct Case {
        int32_t topField, field, fieldMode;
        int32_t fieldType, notTop;
    };
    const Case cases[] = {
        {1, 1, 0, FieldTypeFrame, 1},   // whole frames whatever GetField says
        {0, 2, 0, FieldTypeFrame, 1},
        {1, 0, 1, FieldTypeFirst, 0},
        {0, 0, 1, FieldTypeFirst, 1},
        {1, 1, 1, FieldTypeSecond, 0},
        {0, 1, 1, FieldTypeSecond, 1},
        {1, 2, 1, FieldTypeBoth, 0},
        {1, 7, 1, FieldTypeFrame, 0},
        {1, -1, 1, FieldTypeFrame, 0},
    };
    prepareShow();
    avxInstance_v1 instance;
    HostFrame in(320, 240, 7), out(320, 240, 0);
    avxHostSetImages(&instance, in.image, out.image);
    const avxBounds bounds = {0, 0, 319, 239};
    for (const Case& c : cases) {
        avxHostCallFacts facts = {c.topField, c.field, c.fieldMode, 25.0, 100, 1};
        avxHostSetCallFacts(&instance, &facts);
        EXPECT_EQ(RenderFrame(&instance, &bounds), 1);
        EXPECT_EQ(out.pixels, composed(1, c.fieldType, c.notTop, 320, 240))
            << "field " << c.field << " mode " << c.fieldMode << " top " << c.topField;
    }
    // The cases can be told apart.
    EXPECT_NE(composed(1, FieldTypeFrame, 1, 320, 240), composed(1, FieldTypeFirst, 1, 320, 240));
    EXPECT_NE(composed(1, FieldTypeFirst, 0, 320, 240), composed(1, FieldTypeFirst, 1, 320, 240));
    EXPECT_EQ(frameRate100, 2500);
    EXPECT_EQ(theShow->showLength, 100);
    theShow->Reset();
}

struct AlternateSource {
    int32_t calls = 0;
    int32_t lastFrame = 0;
    int32_t fail = 0;
};

int32_t alternateFrame(void* context, int32_t frame, int32_t, void* pixels, int32_t w, int32_t h) {
    AlternateSource* s = static_cast<AlternateSource*>(context);
    s->calls++;
    s->lastFrame = frame;
    if (s->fail) return 0;
    uint8_t* p = static_cast<uint8_t*>(pixels);
    for (int32_t i = 0; i < w * h * 4; ++i) p[i] = static_cast<uint8_t>(i / 4 + frame);
    return 1;
}

TEST(RenderEntry, EditorFetchesAlternateFramesFromLibraryOnePointFive) {
    prepareShow();
    avxInstance_v1 instance;
    HostFrame in(64, 48, 9), out(64, 48, 0), alternate(80, 60, 0);
    avxHostSetImages(&instance, in.image, out.image);
    AlternateSource source;
    avxHostSetFrameSource(&instance, alternateFrame, &source, 80, 60);
    const avxBounds bounds = {0, 0, 63, 47};
    currentInstance = &instance;
    currentBounds = &bounds;
    Raster target(16, 16, 8);

    editorActive = 1;
    alternateFrameImage = alternate.image;
    avxHostSetLibraryVersion(1, 5);
    // Frame numbers reach the host in 16 signed bits: past them there is no
    // frame, never another one in its place.
    for (int32_t beyond : {LastAlternateFrame + 1, 70000, -1}) {
        EXPECT_EQ(FetchHostFrame(beyond, target), 0) << beyond;
    }
    EXPECT_EQ(source.calls, 0);
    EXPECT_EQ(FetchHostFrame(LastAlternateFrame, target), 1);
    EXPECT_EQ(source.lastFrame, LastAlternateFrame);
    ASSERT_EQ(target.Width(), 80);
    ASSERT_EQ(target.Height(), 60);
    EXPECT_EQ(std::memcmp(target.Row(59), alternate.row(0), 80 * 4), 0);
    EXPECT_EQ(std::memcmp(target.Row(0), alternate.row(59), 80 * 4), 0);

    source.fail = 1;
    EXPECT_EQ(FetchHostFrame(3, target), 0);
    alternateFrameImage = nullptr;
    EXPECT_EQ(FetchHostFrame(3, target), 0);

    // Before 1.5, and outside the editor, the call's input is the frame.
    const int32_t callsBefore = source.calls;
    for (int32_t version : {14, 15}) {
        editorActive = version == 15 ? 0 : 1;
        avxHostSetLibraryVersion(1, static_cast<uint16_t>(version - 10));
        EXPECT_EQ(FetchHostFrame(3, target), 1);
        ASSERT_EQ(target.Width(), 64);
        EXPECT_EQ(std::memcmp(target.Row(47), in.row(0), 64 * 4), 0);
        EXPECT_EQ(std::memcmp(target.Row(0), in.row(47), 64 * 4), 0);
    }
    EXPECT_EQ(source.calls, callsBefore);

    // Without an input image there is no frame.
    avxHostSetImages(&instance, nullptr, out.image);
    EXPECT_EQ(FetchHostFrame(3, target), 0);
    editorActive = 0;
    currentInstance = nullptr;
    currentBounds = nullptr;
    theShow->Reset();
}

// A host's rate below 0.01 frames a second (or none) never makes the frame
// length divide by zero.
TEST(RenderEntry, TheHostsFrameRateIsNeverTakenBelowOne) {
    prepareShow();
    avxInstance_v1 instance;
    HostFrame in(64, 48, 3), out(64, 48, 0);
    avxHostSetImages(&instance, in.image, out.image);
    const avxBounds bounds = {0, 0, 63, 47};
    const struct {
        double rate;
        int32_t frameRate100;
    } cases[] = {{0.0, 1}, {0.004, 1}, {-25.0, 1}, {0.5, 50}, {59.94, 5994}};
    for (const auto& c : cases) {
        avxHostCallFacts facts = {1, 0, 0, c.rate, 100, 1};
        avxHostSetCallFacts(&instance, &facts);
        frameRate100 = 2997;
        EXPECT_EQ(RenderFrame(&instance, &bounds), 1);
        EXPECT_EQ(frameRate100, c.frameRate100) << c.rate;
    }
    theShow->Reset();
}

TEST(RenderEntry, StoredShowIsReadOnlyWhenItsStampChanges) {
    prepareShow();
    std::vector<uint8_t> stored(InstanceDataBytes);
    const int32_t length = Serialise(*theShow, stored.data(), static_cast<int32_t>(stored.size()));
    ASSERT_GT(length, 0);
    const uint16_t stamp = theShow->changeStamp;
    theShow->Reset();

    avxInstance_v1 instance;
    HostFrame in(64, 48, 3), out(64, 48, 0);
    avxHostSetImages(&instance, in.image, out.image);
    avxHostSetInstanceData(&instance, stored.data(), length);
    avxHostCallFacts facts = WholeFrameFacts(0);
    avxHostSetCallFacts(&instance, &facts);
    const avxBounds bounds = {0, 0, 63, 47};
    EXPECT_EQ(RenderFrame(&instance, &bounds), 1);
    EXPECT_EQ(theShow->changeStamp, stamp);
    EXPECT_EQ(theShow->pictureCount, 1);

    // The same data again: the show in memory is not read anew.
    theShow->keys[0][0].centreX = 333;
    EXPECT_EQ(RenderFrame(&instance, &bounds), 1);
    EXPECT_EQ(theShow->keys[0][0].centreX, 333);

    // A new stamp reads it.
    stored[StoredStampOffset] ^= 0x5A;
    avxHostSetInstanceData(&instance, stored.data(), length);
    EXPECT_EQ(RenderFrame(&instance, &bounds), 1);
    EXPECT_EQ(theShow->keys[0][0].centreX, 100);
    theShow->Reset();
}

}  // namespace
