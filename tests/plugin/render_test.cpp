// Renders through the built plug-in, loaded as a host loads it.
#include "host/avx/avx_host.h"
#include "tests/plugin/host_frame.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

// The constructor stops at the first piece it can't get and leaves the later pointers null, so
// each test asserts that the instance is not null before it uses it.
struct LoadedEffect {
    HMODULE module = nullptr;
    void (*shutDown)() = nullptr;
    avxModel_v1* model = nullptr;
    avxInstance_v1* instance = nullptr;

    LoadedEffect() {
        module = LoadLibraryA("Quorvantile.avx");
        if (!module) return;
        auto startUp = reinterpret_cast<int32_t (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxStartUp_v1")));
        shutDown = reinterpret_cast<void (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxShutDown_v1")));
        auto newModel = reinterpret_cast<avxModel_v1* (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, "avxNewModel_v1")));
        // All three entry points must be found before the first one is called, since a model could
        // otherwise be made without a way to shut down.
        if (!startUp || !shutDown || !newModel) return;
        startUp();
        model = newModel();
        if (model) instance = model->NewInstance();
    }
    ~LoadedEffect() {
        // Teardown runs in reverse: the instance goes back to the model that made it, then the
        // model goes, then the plug-in shuts down. FreeLibrary comes last because shutDown points
        // to code inside the module.
        if (instance) model->DeleteInstance(instance);
        delete model;
        if (shutDown) shutDown();
        if (module) FreeLibrary(module);
    }
};

TEST(Render, EmptyShowCopiesTheInputRowForRow) {
    LoadedEffect fx;
    ASSERT_NE(fx.instance, nullptr);
    HostFrame in(720, 486, 1), out(720, 486, 99);
    avxHostSetImages(fx.instance, in.image, out.image);
    avxHostCallFacts facts = WholeFrameFacts(4);
    avxHostSetCallFacts(fx.instance, &facts);
    // Bounds include their ends, so 720 columns by 486 rows are written as 0 to 719 and 0 to 485.
    const avxBounds bounds = {0, 0, 719, 485};
    EXPECT_EQ(fx.instance->RenderFrame(&bounds), 1);
    // The raster's bottom row is output row 485, its top row output row 0.
    EXPECT_EQ(std::memcmp(out.row(485), in.row(485), 720 * 4), 0);
    EXPECT_EQ(std::memcmp(out.row(0), in.row(0), 720 * 4), 0);
    EXPECT_EQ(out.pixels, in.pixels);
}

TEST(Render, BoundsInsideTheImageWriteOnlyTheirRectangle) {
    LoadedEffect fx;
    ASSERT_NE(fx.instance, nullptr);
    HostFrame in(720, 486, 2), out(720, 486, 0);
    // Fill the output with a known byte so that a write outside the rectangle shows.
    out.fill(0xEE);
    avxHostSetImages(fx.instance, in.image, out.image);
    avxHostCallFacts facts = WholeFrameFacts(0);
    avxHostSetCallFacts(fx.instance, &facts);
    // This is 100 columns by 50 rows. Column 109 and row 69 must still be copied, while column 110
    // and row 70 must keep the fill.
    const avxBounds bounds = {10, 20, 109, 69};
    EXPECT_EQ(fx.instance->RenderFrame(&bounds), 1);
    for (int32_t y = 0; y < 486; ++y)
        for (int32_t x = 0; x < 720; ++x) {
            const bool inside = x >= 10 && x <= 109 && y >= 20 && y <= 69;
            const uint8_t* o = out.row(y) + 4 * x;
            if (inside)
                ASSERT_EQ(std::memcmp(o, in.row(y) + 4 * x, 4), 0) << x << "," << y;
            else
                ASSERT_EQ(o[0] == 0xEE && o[1] == 0xEE && o[2] == 0xEE && o[3] == 0xEE, true)
                    << x << "," << y;
        }
}

struct AbortAfter {
    uint32_t queries = 0;
    uint32_t limit = 0;
};

// The count goes up before the comparison, so the answer turns to abort at query number limit and
// stays there for every later query.
int32_t abortPoll(void* context) {
    AbortAfter* a = static_cast<AbortAfter*>(context);
    return ++a->queries >= a->limit ? 1 : 0;
}

TEST(Render, AbortStopsTheCopyAfterTheCurrentRow) {
    LoadedEffect fx;
    ASSERT_NE(fx.instance, nullptr);
    HostFrame in(720, 486, 3), out(720, 486, 0);
    out.fill(0);
    avxHostSetImages(fx.instance, in.image, out.image);
    avxHostCallFacts facts = WholeFrameFacts(0);
    avxHostSetCallFacts(fx.instance, &facts);
    // Fetching the background asks once per row (486 times) without abort;
    // the copy then asks after each row and the third answer aborts.
    AbortAfter abort;
    // That is 489: queries 487, 488 and 489 follow output rows 0, 1 and 2, so exactly three rows
    // are written and RenderFrame returns 0.
    abort.limit = 486 + 3;
    avxHostSetAbortPoll(fx.instance, abortPoll, &abort);
    const avxBounds bounds = {0, 0, 719, 485};
    EXPECT_EQ(fx.instance->RenderFrame(&bounds), 0);
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(out.row(y), in.row(y), 720 * 4), 0) << y;
    for (int32_t y = 3; y < 486; ++y) {
        bool untouched = true;
        for (int32_t i = 0; i < 720 * 4; ++i) untouched = untouched && out.row(y)[i] == 0;
        ASSERT_TRUE(untouched) << y;
    }
}

TEST(Render, SecondCallRendersItsOwnFrameAndSize) {
    LoadedEffect fx;
    ASSERT_NE(fx.instance, nullptr);
    HostFrame in(720, 486, 4), out(720, 486, 0);
    avxHostSetImages(fx.instance, in.image, out.image);
    avxHostCallFacts facts = WholeFrameFacts(0);
    avxHostSetCallFacts(fx.instance, &facts);
    const avxBounds whole = {0, 0, 719, 485};
    EXPECT_EQ(fx.instance->RenderFrame(&whole), 1);
    EXPECT_EQ(out.pixels, in.pixels);

    // The second call is smaller in both directions, so a size or picture kept from the first call
    // would spoil the comparison.
    HostFrame in2(352, 240, 50), out2(352, 240, 0);
    avxHostSetImages(fx.instance, in2.image, out2.image);
    facts.currentFrame = 1;
    avxHostSetCallFacts(fx.instance, &facts);
    const avxBounds small = {0, 0, 351, 239};
    EXPECT_EQ(fx.instance->RenderFrame(&small), 1);
    EXPECT_EQ(out2.pixels, in2.pixels);
}

TEST(Render, MissingOrShortHostImagesAreSurvived) {
    LoadedEffect fx;
    ASSERT_NE(fx.instance, nullptr);
    HostFrame in(100, 50, 5), out(100, 50, 0);
    avxHostCallFacts facts = WholeFrameFacts(0);
    avxHostSetCallFacts(fx.instance, &facts);
    const avxBounds bounds = {0, 0, 99, 49};
    // With neither image there is nothing to read or write, yet the call still reports success.
    avxHostSetImages(fx.instance, nullptr, nullptr);
    EXPECT_EQ(fx.instance->RenderFrame(&bounds), 1);
    // Images smaller than the bounds: rows that do not fit are not written.
    HostFrame smallOut(60, 30, 0);
    // The bounds ask for 100 columns and the output has 60, so no row fits and every byte must
    // keep its fill.
    smallOut.fill(0x11);
    avxHostSetImages(fx.instance, in.image, smallOut.image);
    EXPECT_EQ(fx.instance->RenderFrame(&bounds), 1);
    for (uint8_t b : smallOut.pixels) ASSERT_EQ(b, 0x11);
    // Bounds no raster can hold leave the output alone.
    out.fill(0x22);
    avxHostSetImages(fx.instance, in.image, out.image);
    // The width would be 2000000001 pixels. At four bytes each, a single row passes what 32 bits
    // can count.
    const avxBounds huge = {0, 0, 2000000000, 10};
    EXPECT_EQ(fx.instance->RenderFrame(&huge), 1);
    for (uint8_t b : out.pixels) ASSERT_EQ(b, 0x22);
}

// The first reading is taken before the library loads. The inner block makes sure fx is destroyed,
// and the library shut down, before the second.
TEST(Render, HostMemoryIsBalancedOverALifeCycleWithRenders) {
    avxHostMemoryStats before, after;
    avxHostGetMemoryStats(&before);
    {
        LoadedEffect fx;
        ASSERT_NE(fx.instance, nullptr);
        HostFrame in(720, 486, 6), out(720, 486, 0);
        avxHostSetImages(fx.instance, in.image, out.image);
        avxHostCallFacts facts = WholeFrameFacts(0);
        for (int32_t field = 0; field < 4; ++field) {
            facts.field = field;
            // Fields 0 to 2 render in field mode and the last pass renders whole frames, so both
            // paths allocate and free.
            facts.fieldMode = field == 3 ? 0 : 1;
            facts.currentFrame = field;
            avxHostSetCallFacts(fx.instance, &facts);
            // Fields 0 and 1 cover half of the 486 rows, 243 of them, hence the last row 242.
            const avxBounds bounds = {0, 0, 719, field == 1 || field == 0 ? 242 : 485};
            EXPECT_EQ(fx.instance->RenderFrame(&bounds), 1);
        }
        // The fixture struct deletes only its own instance, so this one must be handed back here.
        avxInstance_v1* second = fx.model->NewInstance();
        ASSERT_NE(second, nullptr);
        fx.model->DeleteInstance(second);
    }
    avxHostGetMemoryStats(&after);
    // Without this check, equal live counts could also mean that nothing was allocated at all.
    EXPECT_GT(after.totalAllocs, before.totalAllocs);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
}

}  // namespace
