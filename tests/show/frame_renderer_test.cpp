#include "show/frame_renderer.h"

#include "imaging/band_workers.h"
#include "imaging/compositor.h"
#include "platform/platform.h"
#include "show/editor_links.h"
#include "show/interpolation.h"
#include "show/settings.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(const Raster& r) {
    return std::vector<uint8_t>(r.Pixels(), r.Pixels() + r.PixelBytes());
}

struct FetchLog {
    int32_t calls = 0;
    int32_t lastFrame = -12345;
    int32_t width = 720, height = 486;
};
FetchLog fetchLog;
// The background a test's fetch hands over.
const Raster* wantedBackground = nullptr;

// A host frame whose every pixel is different.
int32_t fakeFetch(int32_t frame, Raster& target) {
    fetchLog.calls++;
    fetchLog.lastFrame = frame;
    if (!target.Create(fetchLog.width, fetchLog.height, 32)) return 0;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t i = 0; i < target.RowBytes(); ++i)
            target.Row(y)[i] = static_cast<uint8_t>(i * 3 + y * 7 + frame);
    return 1;
}

class ComposeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fetchLog = FetchLog();
        fetchHostFrame = fakeFetch;
        editorLinks.stageCache = nullptr;
        show = std::make_unique<Show>();
        show->fieldSwap = 0;
        show->flopTopField = 0;
        currentFrame = 3;
    }
    void TearDown() override {
        fetchHostFrame = nullptr;
        editorLinks.stageCache = nullptr;
    }

    // A picture of one colour (opaque) in `slot`, moving fast to the right:
    // at frame 0 its centre is at x = 100, at frame 2 at x = 400.
    void addPicture(int32_t slot, uint8_t blue, uint8_t green, uint8_t red) {
        Raster& image = show->pictureImages[slot];
        ASSERT_TRUE(image.Create(60, 40, 32));
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 60; ++x) {
                uint8_t* p = image.Row(y) + 4 * x;
                p[0] = static_cast<uint8_t>(blue + y);
                p[1] = green;
                p[2] = red;
                p[3] = 255;
            }
        KeyFrame k;
        InitKeyFrame(k);
        k.centreX = 100;
        k.centreY = 240;
        k.width = 120;
        k.height = 160;
        k.easeCode = EaseNone;
        show->keys[slot][0] = k;
        k.time = 2;
        k.centreX = 400;
        show->keys[slot][1] = k;
        show->keyCounts[slot] = 2;
        show->pictureCount = std::max(show->pictureCount, slot + 1);
    }

    // What the frame should hold: the background, then each pass as the
    // field table gives it.
    struct Pass {
        int32_t offset, code;
    };
    std::vector<uint8_t> expected(int32_t frame, int32_t height, std::vector<Pass> passes) {
        Raster r(720, height, 32);
        show->backgroundRaster.ScaleInto(&r, 0, 0);
        for (const Pass& p : passes)
            for (int32_t slot = show->pictureCount - 1; slot >= 0; --slot) {
                KeyFrame state;
                EvaluatePicture(*show, state, slot, frame, p.offset);
                ComposePicture(show->pictureImages[slot], r, state, show->brushes[slot],
                               show->tintColours[slot], p.code, show->stageRaster.Width(),
                               show->stageRaster.Height());
            }
        return bytesOf(r);
    }

    // Twelve pictures of random texels, places and turns, of every kind of
    // brush (blur drawn whole, pixelate in bands of its blocks).
    void addMixedPictures() {
        const int32_t brushes[] = {BrushNormal, BrushDarken,  BrushBlur,     BrushLighten,
                                   BrushTint,   BrushNormal,  BrushPixelate, BrushNoColour,
                                   BrushNormal, 7000,         BrushNormal,   BrushLighten};
        std::mt19937 rng(1717);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        for (int32_t slot = 0; slot < 12; ++slot) {
            Raster& image = show->pictureImages[slot];
            ASSERT_TRUE(image.Create(30 + 7 * slot, 90 - 5 * slot, 32));
            for (int32_t y = 0; y < image.Height(); ++y)
                for (int32_t i = 0; i < image.RowBytes(); ++i) image.Row(y)[i] = static_cast<uint8_t>(rng());
            for (int32_t key = 0; key < 2; ++key) {
                KeyFrame k;
                InitKeyFrame(k);
                k.time = 4 * key;
                k.centreX = uniform(-40, 680);
                k.centreY = uniform(-40, 520);
                k.width = uniform(40, 400);
                k.height = uniform(30, 300);
                k.rotation = uniform(-180, 180);
                k.amount = uniform(10, 100);
                k.easeCode = EaseNone;
                show->keys[slot][key] = k;
            }
            show->keyCounts[slot] = 2;
            show->brushes[slot] = brushes[slot];
            show->tintColours[slot] = static_cast<int32_t>(rng() & 0xFFFFFF);
        }
        show->pictureCount = 12;
    }

    std::unique_ptr<Show> show;
};

TEST_F(ComposeFrameTest, EmptyShowGivesTheBackgroundAlone) {
    Raster target(720, 486, 32);
    EXPECT_TRUE(ComposeFrame(*show, 7, FieldTypeFrame, 1, target));
    EXPECT_EQ(fetchLog.calls, 1);
    EXPECT_EQ(fetchLog.lastFrame, 3);  // the editor's current frame, not the argument
    EXPECT_EQ(bytesOf(target), bytesOf(show->backgroundRaster));

    // A field-height target gets the frame scaled down.
    Raster field(720, 243, 32), scaled(720, 243, 32);
    ComposeFrame(*show, 7, FieldTypeFirst, 0, field);
    show->backgroundRaster.ScaleInto(&scaled, 0, 0);
    EXPECT_EQ(bytesOf(field), bytesOf(scaled));
}

TEST_F(ComposeFrameTest, FastDisplayAndOtherBackgroundsFetchNothing) {
    Raster target(720, 486, 32);
    ComposeFrame(*show, 0, FieldTypeFrame, 1, target);
    const std::vector<uint8_t> first = bytesOf(target);
    currentFrame = 9;
    show->fastDisplay = 1;
    ComposeFrame(*show, 0, FieldTypeFrame, 1, target);
    EXPECT_EQ(fetchLog.calls, 1);
    EXPECT_EQ(bytesOf(target), first);

    show->fastDisplay = 0;
    show->backgroundSource = 0;
    std::memset(target.Pixels(), 0x5A, target.PixelBytes());
    const std::vector<uint8_t> kept = bytesOf(target);
    ComposeFrame(*show, 0, FieldTypeFrame, 1, target);
    EXPECT_EQ(fetchLog.calls, 1);
    EXPECT_EQ(bytesOf(target), kept);
}

TEST_F(ComposeFrameTest, SlotZeroLiesOnTop) {
    addPicture(0, 0, 0, 250);
    addPicture(1, 250, 0, 0);
    Raster target(720, 486, 32);
    ComposeFrame(*show, 0, FieldTypeFrame, 1, target);
    // Both pictures sit at x = 100 (stage 640 wide, target 720: x 112.5).
    const uint8_t* p = target.Row(486 - 1 - 243) + 4 * 112;
    EXPECT_GE(p[2], 248);  // (d + 254 * 250) >> 8
    EXPECT_EQ(p[1], 0);
    EXPECT_LT(p[0], 100);
    EXPECT_EQ(bytesOf(target), expected(0, 486, {{0, FieldWholeFrame}}));
}

TEST_F(ComposeFrameTest, FieldTypesChooseCodesAndMoments) {
    struct Case {
        int32_t fieldType, notTop, fieldSwap, flop;
        int32_t height;
        std::vector<Pass> passes;
    };
    const Case cases[] = {
        {FieldTypeFrame, 0, 1, 1, 486, {{0, FieldWholeFrame}}},
        {FieldTypeFirst, 0, 0, 0, 243, {{0, FieldEvenRowsOfField}}},
        {FieldTypeFirst, 1, 0, 0, 243, {{0, FieldOddRowsOfField}}},
        {FieldTypeFirst, 0, 0, 1, 243, {{0, FieldOddRowsOfField}}},
        {FieldTypeFirst, 1, 0, 1, 243, {{0, FieldEvenRowsOfField}}},
        {FieldTypeFirst, 0, 1, 0, 243, {{1, FieldEvenRowsOfField}}},
        {FieldTypeSecond, 0, 0, 0, 243, {{1, FieldEvenRowsOfField}}},
        {FieldTypeSecond, 1, 1, 0, 243, {{0, FieldOddRowsOfField}}},
        {FieldTypeBoth, 1, 0, 0, 486, {{0, FieldOddRows}, {1, FieldEvenRows}}},
        {FieldTypeBoth, 0, 1, 1, 486, {{1, FieldOddRows}, {0, FieldEvenRows}}},
        {9, 1, 0, 0, 486, {{0, FieldWholeFrame}}},
    };
    addPicture(0, 0, 0, 250);
    addPicture(1, 250, 0, 0);
    for (const Case& c : cases) {
        show->fieldSwap = static_cast<uint8_t>(c.fieldSwap);
        show->flopTopField = static_cast<uint8_t>(c.flop);
        Raster target(720, c.height, 32);
        ComposeFrame(*show, 1, c.fieldType, c.notTop, target);
        EXPECT_EQ(bytesOf(target), expected(1, c.height, c.passes))
            << "type " << c.fieldType << " notTop " << c.notTop << " swap " << c.fieldSwap
            << " flop " << c.flop;
    }
    // The moments differ: half a frame later the pictures are elsewhere.
    EXPECT_NE(expected(1, 486, {{0, FieldWholeFrame}}), expected(1, 486, {{1, FieldWholeFrame}}));
    EXPECT_NE(expected(1, 243, {{0, FieldOddRowsOfField}}),
              expected(1, 243, {{0, FieldEvenRowsOfField}}));
}

TEST_F(ComposeFrameTest, NegativeFramesUseTheStageCacheWhileTheStageExists) {
    addPicture(0, 0, 0, 250);
    addPicture(1, 250, 0, 0);
    KeyFrame cache[SlotCount];
    for (KeyFrame& k : cache) InitKeyFrame(k);
    cache[0].centreX = 500, cache[0].centreY = 100, cache[0].width = 50, cache[0].height = 50;
    cache[1].centreX = 300, cache[1].centreY = 300, cache[1].width = 80, cache[1].height = 30;
    cache[1].rotation = 30;

    Raster target(720, 486, 32), direct(720, 486, 32);
    ComposeFrame(*show, -1, FieldTypeFrame, 1, target);
    EXPECT_EQ(bytesOf(target), expected(-1, 486, {{0, FieldWholeFrame}}));

    editorLinks.stageCache = cache;
    ComposeFrame(*show, -1, FieldTypeFrame, 1, target);
    show->backgroundRaster.ScaleInto(&direct, 0, 0);
    for (int32_t slot = 1; slot >= 0; --slot)
        ComposePicture(show->pictureImages[slot], direct, cache[slot], 0, 255, 0, 640, 480);
    EXPECT_EQ(bytesOf(target), bytesOf(direct));

    // Both fields are always evaluated.
    ComposeFrame(*show, -1, FieldTypeBoth, 1, target);
    EXPECT_EQ(bytesOf(target), expected(-1, 486, {{0, FieldOddRows}, {1, FieldEvenRows}}));
}

// Frames shared by threads in bands give the bytes of one thread drawing
// every picture whole: pictures of every brush overlapping one another and
// the band edges, turned, partly transparent, in every field type, with
// blur and pixelate pictures between the others.
TEST_F(ComposeFrameTest, EveryThreadCountGivesTheSameBytes) {
    addMixedPictures();
    struct Case {
        int32_t fieldType, notTop, height;
        std::vector<Pass> passes;
    };
    const Case cases[] = {
        {FieldTypeFrame, 0, 486, {{0, FieldWholeFrame}}},
        {FieldTypeFirst, 0, 243, {{0, FieldEvenRowsOfField}}},
        {FieldTypeSecond, 0, 243, {{1, FieldEvenRowsOfField}}},
        {FieldTypeBoth, 0, 486, {{0, FieldOddRows}, {1, FieldEvenRows}}},
    };
    Raster first(720, 486, 32);
    ComposeFrame(*show, 3, FieldTypeFrame, 0, first);  // fetches the background
    std::vector<std::vector<uint8_t>> wanted;
    // The background is laid by the bands of the first run of pictures, or
    // before a topmost blur, which is drawn whole.
    for (const int32_t topBrush : {BrushLighten, BrushBlur}) {
        show->brushes[11] = topBrush;
        wanted.clear();
        for (const Case& c : cases) wanted.push_back(expected(3, c.height, c.passes));
        for (int32_t threads = 1; threads <= MaxBandThreads; ++threads) {
            ASSERT_TRUE(StartBandWorkers(threads));
            ASSERT_EQ(BandThreads(), threads);
            for (const Case& c : cases) {
                Raster target(720, c.height, 32);
                ComposeFrame(*show, 3, c.fieldType, c.notTop, target);
                EXPECT_EQ(bytesOf(target), wanted[&c - cases])
                    << threads << " threads, field type " << c.fieldType << ", top brush "
                    << topBrush;
            }
        }
    }
    StopBandWorkers();
    show->brushes[11] = BrushLighten;
    wanted[0] = expected(3, 486, {{0, FieldWholeFrame}});
    EXPECT_EQ(BandThreads(), 1);
    // The pictures do change the frame: the comparison is not of backgrounds.
    Raster background(720, 486, 32);
    show->backgroundRaster.ScaleInto(&background, 0, 0);
    EXPECT_NE(wanted[0], bytesOf(background));
}

// A frame held top row first, rows padded: what the render program hands over.
struct TopDownFrame {
    int32_t width, height;
    ptrdiff_t stride;
    std::vector<uint8_t> bytes;
    TopDownFrame(int32_t w, int32_t h) : width(w), height(h), stride(4 * w + 36), bytes(stride * h) {}
    // Rows parity, parity + 2, ... (a field), or every row for parity -1.
    HostRows Rows(int32_t parity) {
        if (parity < 0) return {bytes.data(), stride, width, height};
        return {bytes.data() + parity * stride, 2 * stride, width, (height + 1 - parity) / 2};
    }
    // The rows as a raster (bottom-up), and back.
    void ToRaster(const HostRows& rows, Raster& r) const {
        ASSERT_TRUE(r.Create(rows.width, rows.rows, 32));
        for (int32_t y = 0; y < rows.rows; ++y)
            std::memcpy(r.Row(rows.rows - 1 - y), rows.top + y * rows.stride, 4 * static_cast<size_t>(width));
    }
};

// The host's frame given as its own rows: the same bytes as the frame fetched
// through the hook and drawn into a raster, written back to those rows only,
// for whole frames and for fields, on every thread count.
TEST_F(ComposeFrameTest, FramesInTheHostsRowsGiveTheSameBytes) {
    addMixedPictures();
    TopDownFrame host(720, 487);  // odd: the fields differ in height
    std::mt19937 rng(99);
    for (uint8_t& b : host.bytes) b = static_cast<uint8_t>(rng());
    const std::vector<uint8_t> original = host.bytes;
    struct Case {
        int32_t fieldType, notTop, parity;  // parity -1: every row
    };
    const Case cases[] = {
        {FieldTypeFrame, 1, -1}, {FieldTypeFirst, 0, 0}, {FieldTypeSecond, 1, 1}, {FieldTypeBoth, 0, -1}};
    for (const int32_t topBrush : {BrushLighten, BrushBlur})
        for (int32_t threads = 1; threads <= MaxBandThreads; threads += threads < 3 ? 1 : 4) {
            show->brushes[11] = topBrush;
            ASSERT_TRUE(StartBandWorkers(threads));
            for (const Case& c : cases) {
                host.bytes = original;
                const HostRows rows = host.Rows(c.parity);
                // Wanted: the rows fetched as the background of ComposeFrame.
                Raster background, wanted(8, 8, 32);
                host.ToRaster(rows, background);
                ASSERT_TRUE(wanted.Create(rows.width, rows.rows, 32));
                fetchHostFrame = [](int32_t, Raster& target) -> int32_t {
                    return wantedBackground->CopyPixelsTo(&target, true) ? 1 : 0;
                };
                wantedBackground = &background;
                ComposeFrame(*show, 3, c.fieldType, c.notTop, wanted);
                // The hook is not asked: the rows are the background.
                fetchHostFrame = fakeFetch;
                const int32_t fetches = fetchLog.calls;
                Raster target;
                ASSERT_TRUE(ComposeFrameInRows(*show, 3, c.fieldType, c.notTop, rows, target, ProcessBandPool()));
                EXPECT_EQ(fetchLog.calls, fetches);
                Raster got;
                host.ToRaster(rows, got);
                EXPECT_EQ(bytesOf(got), bytesOf(wanted))
                    << threads << " threads, field type " << c.fieldType << ", top brush " << topBrush;
                EXPECT_NE(bytesOf(got), bytesOf(background));
                // The other field's rows and the padding are as they were.
                for (int32_t y = 0; y < host.height; ++y) {
                    const bool own = c.parity < 0 || y % 2 == c.parity;
                    const size_t from = static_cast<size_t>(y) * host.stride + (own ? 4 * host.width : 0);
                    const size_t to = static_cast<size_t>(y + 1) * host.stride;
                    EXPECT_TRUE(std::equal(host.bytes.begin() + from, host.bytes.begin() + to, original.begin() + from))
                        << "row " << y << ", field type " << c.fieldType;
                }
            }
        }
    StopBandWorkers();
    show->brushes[11] = BrushLighten;
}

// One show composed by two threads at the same time, each frame shared by
// a pool of each thread's own (as the render program's lanes do): every
// frame has the bytes it has when composed alone.
TEST_F(ComposeFrameTest, PoolsOfTheirOwnComposeFramesAtOnce) {
    addMixedPictures();
    const int32_t frames = 16;
    const int32_t fieldTypes[] = {FieldTypeFrame, FieldTypeBoth, FieldTypeFirst};
    auto fieldTypeOf = [&](int32_t i) { return fieldTypes[i % 3]; };
    std::mt19937 rng(5);
    std::vector<TopDownFrame> backgrounds;
    for (int32_t i = 0; i < frames; ++i) {
        backgrounds.emplace_back(720, 486);
        for (uint8_t& b : backgrounds.back().bytes) b = static_cast<uint8_t>(rng());
    }
    std::vector<std::vector<uint8_t>> wanted;
    for (int32_t i = 0; i < frames; ++i) {
        TopDownFrame alone = backgrounds[i];
        Raster target;
        ASSERT_TRUE(ComposeFrameInRows(*show, i / 2, fieldTypeOf(i), 0, alone.Rows(-1), target, nullptr));
        wanted.push_back(alone.bytes);
    }
    EXPECT_NE(wanted[0], backgrounds[0].bytes);
    EXPECT_NE(wanted[0], wanted[2]);
    std::vector<TopDownFrame> got = backgrounds;
    bool composed[2] = {false, false};
    // Thread `which` composes frames which, which + 2, ...
    auto lane = [&](int32_t which, int32_t threads) {
        bool started = false;
        BandPool* pool = CreateBandPool(threads, started);
        bool ok = started && PoolThreads(pool) == threads;
        Raster target;
        for (int32_t i = which; ok && i < frames; i += 2)
            ok = ComposeFrameInRows(*show, i / 2, fieldTypeOf(i), 0, got[i].Rows(-1), target, pool);
        DestroyBandPool(pool);
        composed[which] = ok;
    };
    std::thread other(lane, 1, 2);
    lane(0, 3);
    other.join();
    ASSERT_TRUE(composed[0] && composed[1]);
    for (int32_t i = 0; i < frames; ++i) EXPECT_EQ(got[i].bytes, wanted[i]) << "frame " << i;
}

TEST_F(ComposeFrameTest, TheSettingGivesTheThreads) {
    const int32_t cores = PlatformUsableCores();
    struct Case {
        const char* value;  // nullptr: no such line
        int32_t threads;
    };
    const Case cases[] = {
        {"3", 3}, {"1", 1}, {"8", 8}, {"0", 1}, {"-4", 1}, {"99", 8},
        {nullptr, std::min(std::max(cores, 1), MaxBandThreads)},
    };
    for (const Case& c : cases) {
        SetSettingsText("", 0);
        if (c.value) PutSetting(RenderThreadsKey, c.value);
        EXPECT_TRUE(StartFrameWorkers());
        EXPECT_EQ(BandThreads(), c.threads) << (c.value ? c.value : "no line");
    }
    StopFrameWorkers();
    EXPECT_EQ(BandThreads(), 1);
    SetSettingsText("", 0);
}

}  // namespace
