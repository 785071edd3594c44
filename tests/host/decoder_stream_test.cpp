// The editor's frames from a real ffmpeg: any frame asked for, in any order,
// is the clip's frame of that number (the clip shows its number in two grey
// levels), whether it was read on to, kept, or reached by a new start with a
// seek; the end of the clip and a clip that cannot be read end cleanly.
//
// QV_TEST_DECODER is the decoder (Z:\usr\bin\ffmpeg), QV_TEST_CLIP the clip's
// Windows path: 64 x 48, 25 fps, 120 frames, H.264 with a key frame every
// 25 and B-frames; QV_TEST_HD_CLIP 100 frames of 1920 x 1080, for the memory
// the frames take. decoder_stream_test.sh makes both.
#include "host/qvhost/clip_frames.h"
#include "host/qvhost/decoder_stream.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const int32_t W = 64, H = 48, Frames = 120;
const size_t Bytes = W * H * 4;

DecoderSetup setupFromEnvironment() {
    DecoderSetup setup;
    const char* decoder = std::getenv("QV_TEST_DECODER");
    const char* clip = std::getenv("QV_TEST_CLIP");
    setup.program = decoder ? decoder : "";
    setup.input = clip ? clip : "";
    setup.rateNum = 25;
    setup.rateDen = 1;
    setup.width = W;
    setup.height = H;
    return setup;
}

// The frame number the picture shows: the left half is n % 16, the right n / 16.
int32_t shownNumber(const std::vector<uint8_t>& pixels) {
    auto level = [&](int32_t x) {
        const uint8_t grey = pixels[(static_cast<size_t>(H / 2) * W + x) * 4 + 1];
        return static_cast<int32_t>(std::lround((grey - 16) / 13.0));
    };
    return level(W / 4) + 16 * level(3 * W / 4);
}

class DecoderStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = setupFromEnvironment();
        if (setup.program.empty() || setup.input.empty()) GTEST_SKIP() << "run through decoder_stream_test.sh";
    }
    DecoderSetup setup;
};

TEST_F(DecoderStreamTest, EveryFrameAskedForIsTheClipsFrameOfThatNumber) {
    DecoderStream stream(setup);
    ClipFrames clip(stream, W, H, Frames, ReadPolicy{10 * Bytes, 12, 4});
    // Forwards, a step back into the cache, far ahead, back before the
    // cache, onto a key frame, its neighbours, the last frame, the first.
    const int32_t asked[] = {0, 1, 2, 9, 7, 40, 38, 36, 25, 24, 26, 50, 62, 63, 119, 118, 100, 0, 74, 75, 76};
    std::vector<uint8_t> pixels(Bytes);
    for (int32_t frame : asked) {
        std::string error;
        ASSERT_TRUE(clip.Read(frame, pixels.data(), error)) << frame << ": " << error;
        EXPECT_EQ(shownNumber(pixels), frame);
        EXPECT_EQ(pixels[3], 255) << "opaque";
    }
    // 0, 40, 25 (from 21), 50, 62 (12 ahead of 51: read on), 119, 100, 0, 74.
    EXPECT_EQ(clip.Starts(), 8);
    EXPECT_LE(clip.Cache().HeldBytes(), 10 * Bytes);
}

TEST_F(DecoderStreamTest, TheEndOfTheClipAndAnUnreadableClipEndCleanly) {
    DecoderStream stream(setup);
    // Told three frames more than the clip has.
    ClipFrames clip(stream, W, H, Frames + 3, ReadPolicy{4 * Bytes, 2, 0});
    std::vector<uint8_t> pixels(Bytes);
    std::string error;
    EXPECT_FALSE(clip.Read(Frames + 1, pixels.data(), error));
    EXPECT_EQ(error, "the clip ends before frame 121");
    ASSERT_TRUE(clip.Read(Frames - 1, pixels.data(), error)) << error;
    EXPECT_EQ(shownNumber(pixels), Frames - 1);

    DecoderSetup missing = setup;
    missing.input += ".none";
    DecoderStream none(missing);
    const DWORD begun = GetTickCount();
    EXPECT_FALSE(none.Start(10, error));
    // Said by the decoder, and long before the start's time-out.
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_LT(GetTickCount() - begun, 15000u);

    DecoderSetup noProgram = setup;
    noProgram.program += "-none";
    DecoderStream nothing(noProgram);
    EXPECT_FALSE(nothing.Start(0, error));
    EXPECT_NE(error.find("cannot be started"), std::string::npos) << error;
}

size_t peakMemory() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

TEST_F(DecoderStreamTest, FramesTakeNoMoreMemoryThanTheBudget) {
    const char* hd = std::getenv("QV_TEST_HD_CLIP");
    ASSERT_NE(hd, nullptr);
    DecoderSetup wide = setup;
    wide.input = hd;
    wide.width = 1920;
    wide.height = 1080;
    const size_t frame = 1920 * 1080 * 4;
    const size_t budget = 64u << 20;  // eight frames
    DecoderStream stream(wide);
    ClipFrames clip(stream, 1920, 1080, 100, ReadPolicy{budget, 30, 8});
    std::vector<uint8_t> pixels(frame);
    std::string error;
    ASSERT_TRUE(clip.Read(0, pixels.data(), error)) << error;
    const size_t before = peakMemory();
    ASSERT_GT(before, 0u);
    // Twenty frames all over the clip: kept without a bound, they would take 166 MB.
    for (int32_t n = 0; n < 20; ++n) {
        const int32_t asked = (n * 37) % 100;
        ASSERT_TRUE(clip.Read(asked, pixels.data(), error)) << asked << ": " << error;
    }
    EXPECT_EQ(clip.Cache().Capacity(), 8u);
    EXPECT_EQ(clip.Cache().HeldBytes(), 8 * frame);
    // The cache, one frame read on past the ones kept, and some slack.
    EXPECT_LE(peakMemory() - before, budget + 2 * frame) << peakMemory() / 1048576 << " MB at the peak";
}

}  // namespace
