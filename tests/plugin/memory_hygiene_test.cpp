// Every block the plug-in takes from the host comes back: through start-up,
// stored shows read by the render entry (each reloading picture files of
// every format), renders and shut-down of the built plug-in.
#include "host/avx/avx_host.h"
#include "tests/plugin/host_frame.h"
#include "tests/plugin/loaded_effect.h"
#include "tests/show/stored_show_bytes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

avxHostMemoryStats memoryNow() {
    avxHostMemoryStats stats;
    avxHostGetMemoryStats(&stats);
    return stats;
}

// The seed pictures of the fuzzers: one valid file of every format.
std::string seedPicture(const char* name) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    return std::string(source ? source : ".") + "/fuzz/corpus/" + name;
}

// A stored show of one picture record per file, two keys each, in the
// 64000 bytes of instance data the editor hands the host.
std::vector<uint8_t> storedShow(uint16_t stamp, const std::vector<std::string>& pictures) {
    StoredBytes records;
    for (const std::string& path : pictures) {
        records.fileSpec(0, 0, path.c_str()).i32(2).i32(0x00FF8040).i32(0).i32(0).u8(0).zeros(15).i32(2);
        records.key(0, 32, 24, 30, 20, 0, 4000, 100).key(30, 10, 10, 20, 16, 45, 4000, 60);
    }
    StoredBytes show;
    const int32_t length = 334 + static_cast<int32_t>(records.bytes.size()) + 4;
    show.u16(0x1234).u16(stamp).i32(length).fileSpec(0, 0, "").u8(0).u8(1).zeros(62);
    show.bytes.insert(show.bytes.end(), records.bytes.begin(), records.bytes.end());
    show.bytes.resize(64000, 0);
    return show.bytes;
}

// Shows the render entry reads and renders, one after the other.
struct ShowPlayer {
    avxInstance_v1* instance;
    HostFrame in{64, 48, 7};
    HostFrame out{64, 48, 0};
    const avxBounds bounds{0, 0, 63, 47};

    explicit ShowPlayer(avxInstance_v1* effect) : instance(effect) {
        avxHostSetImages(instance, in.image, out.image);
    }
    // Renders frames 0..3 of the show; the first render reads it.
    void play(const std::vector<uint8_t>& data) {
        avxHostSetInstanceData(instance, data.data(), static_cast<int32_t>(data.size()));
        for (int32_t frame = 0; frame < 4; ++frame) {
            avxHostCallFacts facts = WholeFrameFacts(frame * 10);
            facts.totalFrames = 60;
            avxHostSetCallFacts(instance, &facts);
            EXPECT_EQ(instance->RenderFrame(&bounds), 1);
        }
    }
};

TEST(MemoryHygiene, HostBlocksBalanceOverShowsPicturesAndRenders) {
    const std::vector<std::string> everyFormat = {
        seedPicture("bmp/rgb24.bmp"),          seedPicture("targa/rgba32.tga"),
        seedPicture("tiff/rgb_strips_be.tif"), seedPicture("photoshop/rgb_packbits.psd"),
        seedPicture("photoshop/rgb16_raw.psd"), seedPicture("jpeg/rgb.jpg"),
        seedPicture("no_such_picture.bmp")};
    const std::vector<std::string> twoPictures = {seedPicture("photoshop/grey_packbits.psd"),
                                                  seedPicture("tiff/rgb_one_strip_le.tif")};
    const avxHostMemoryStats before = memoryNow();
    {
        LoadedEffect fx;
        ASSERT_NE(fx.instance, nullptr);
        ShowPlayer player(fx.instance);
        player.play(storedShow(101, everyFormat));
        const avxHostMemoryStats firstReading = memoryNow();
        EXPECT_GT(firstReading.totalAllocs, before.totalAllocs);

        // Another show, then the first again: reading a show holds exactly
        // what reading it held the first time.
        player.play(storedShow(202, twoPictures));
        player.play(storedShow(303, everyFormat));
        const avxHostMemoryStats secondReading = memoryNow();
        EXPECT_GT(secondReading.totalAllocs, firstReading.totalAllocs);
        EXPECT_EQ(secondReading.liveBlocks, firstReading.liveBlocks);
        EXPECT_EQ(secondReading.liveBytes, firstReading.liveBytes);

        // Data that is no stored show is refused and reads nothing.
        std::vector<uint8_t> notAShow(64000, 0x5A);
        player.play(notAShow);
        EXPECT_EQ(memoryNow().liveBlocks, secondReading.liveBlocks);

        // A second instance of the effect shares the show.
        avxInstance_v1* second = fx.model->NewInstance();
        ASSERT_NE(second, nullptr);
        {
            ShowPlayer other(second);
            other.play(storedShow(404, twoPictures));
        }
        fx.model->DeleteInstance(second);
    }
    const avxHostMemoryStats after = memoryNow();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    EXPECT_EQ(after.failedAllocs, before.failedAllocs);
}

// A host that starts the library a second time gets an empty show, and the
// pictures of the show it had come back to the host.
TEST(MemoryHygiene, ASecondStartUpGivesBackTheShowItReplaces) {
    const avxHostMemoryStats before = memoryNow();
    {
        LoadedEffect fx;
        ASSERT_NE(fx.instance, nullptr);
        auto startUp = reinterpret_cast<avxStartUpProc>(
            reinterpret_cast<void*>(GetProcAddress(fx.module, "avxStartUp_v1")));
        ASSERT_NE(startUp, nullptr);
        // Measured over the same empty show, which holds what every render
        // keeps (the frame buffer outlives start-ups).
        ShowPlayer player(fx.instance);
        const std::vector<uint8_t> empty = storedShow(404, {});
        player.play(empty);
        const avxHostMemoryStats started = memoryNow();
        player.play(storedShow(505, {seedPicture("bmp/rgb24.bmp"), seedPicture("targa/rgba32.tga")}));
        EXPECT_NE(memoryNow().liveBytes, started.liveBytes);
        EXPECT_EQ(startUp(), 1);
        player.play(empty);
        const avxHostMemoryStats restarted = memoryNow();
        EXPECT_EQ(restarted.liveBlocks, started.liveBlocks);
        EXPECT_EQ(restarted.liveBytes, started.liveBytes);
    }
    const avxHostMemoryStats after = memoryNow();
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
}

}  // namespace
