// Frames by number for the editor: the cache keeps what its budget holds and
// drops the least recently used; a stream is read on to frames a little
// ahead and started again for frames behind or far ahead; a failing stream
// is started afresh at the next request; a folder is numbered in natural
// order; the decoder's command line quotes what needs quoting.
#include "host/qvhost/clip_frames.h"
#include "host/qvhost/decoder_stream.h"
#include "host/qvhost/folder_stream.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

const int32_t W = 4, H = 2;
const size_t Bytes = W * H * 4;

// Frame n's first byte is n % 256, its second n / 256; counts what was asked.
class NumberedStream : public FrameStream {
public:
    explicit NumberedStream(int32_t length, int32_t failAt = -1) : length_(length), failAt_(failAt) {}
    bool Start(int32_t first, std::string& error) override {
        if (refuseStart) {
            error = "cannot start";
            return false;
        }
        starts.push_back(first);
        next_ = first;
        return true;
    }
    bool Next(uint8_t* pixels, std::string& error) override {
        if (next_ >= length_) return false;  // the clip's end, error empty
        if (next_ == failAt_) {
            failAt_ = -1;  // once
            error = "broken frame";
            return false;
        }
        std::memset(pixels, 0, Bytes);
        pixels[0] = static_cast<uint8_t>(next_ % 256);
        pixels[1] = static_cast<uint8_t>(next_ / 256);
        ++next_;
        ++read;
        return true;
    }
    std::vector<int32_t> starts;
    int32_t read = 0;
    bool refuseStart = false;

private:
    int32_t length_, failAt_;
    int32_t next_ = 0;
};

int32_t numberOf(const uint8_t* pixels) { return pixels[0] + 256 * pixels[1]; }

TEST(FrameCache, KeepsWhatTheBudgetHoldsAndDropsTheLeastRecentlyUsed) {
    FrameCache cache(3 * Bytes + Bytes / 2, Bytes);
    EXPECT_EQ(cache.Capacity(), 3u);
    for (int32_t n : {10, 11, 12}) {
        uint8_t* p = cache.Make(n);
        ASSERT_NE(p, nullptr);
        p[0] = static_cast<uint8_t>(n);
    }
    ASSERT_NE(cache.Find(10), nullptr);  // 11 is now the least recently used
    ASSERT_NE(cache.Make(13), nullptr);
    EXPECT_EQ(cache.Find(11), nullptr);
    for (int32_t n : {10, 12}) {
        ASSERT_NE(cache.Find(n), nullptr) << n;
        EXPECT_EQ(cache.Find(n)[0], n);
    }
    EXPECT_EQ(cache.HeldBytes(), 3 * Bytes);
    // A forgotten frame's buffer is the next one taken.
    cache.Forget(12);
    EXPECT_EQ(cache.Find(12), nullptr);
    ASSERT_NE(cache.Make(14), nullptr);
    EXPECT_NE(cache.Find(10), nullptr);
    EXPECT_NE(cache.Find(13), nullptr);
    EXPECT_EQ(cache.HeldBytes(), 3 * Bytes);
    // A budget below one frame still holds one.
    FrameCache tiny(Bytes / 2, Bytes);
    EXPECT_EQ(tiny.Capacity(), 1u);
    EXPECT_EQ(tiny.Find(-1), nullptr);
    EXPECT_EQ(tiny.Make(-1), nullptr);
}

TEST(ClipFrames, ReadsOnAheadAndStartsAgainBehindOrFarAhead) {
    // Each step: the frame asked for, and the start it needs (-1: none).
    struct Step {
        int32_t frame, start;
    } steps[] = {
        {0, 0},    // the first request starts the stream
        {1, -1},   // the next frame: read on
        {6, -1},   // five ahead, within read-on
        {5, -1},   // kept in the cache
        {20, 17},  // far ahead: a new start, three frames early
        {18, -1},  // one of the three, kept
        {3, 0},    // behind and no longer kept: a new start, clipped at 0
        {99, 96},  // the last frame
        {98, -1},
        {50, 47},
    };
    NumberedStream stream(100);
    ClipFrames clip(stream, W, H, 100, ReadPolicy{6 * Bytes, 8, 3});
    std::vector<int32_t> expected;
    uint8_t pixels[Bytes];
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        std::string error;
        ASSERT_TRUE(clip.Read(s.frame, pixels, error)) << error;
        EXPECT_EQ(numberOf(pixels), s.frame);
        if (s.start >= 0) expected.push_back(s.start);
        EXPECT_EQ(stream.starts, expected);
        EXPECT_LE(clip.Cache().HeldBytes(), 6 * Bytes);
    }
    EXPECT_EQ(clip.Starts(), static_cast<int32_t>(expected.size()));
}

TEST(ClipFrames, ReadingOnFarKeepsOnlyTheFramesTheCacheHolds) {
    NumberedStream stream(100);
    ClipFrames clip(stream, W, H, 100, ReadPolicy{4 * Bytes, 60, 0});
    uint8_t pixels[Bytes];
    std::string error;
    ASSERT_TRUE(clip.Read(0, pixels, error));
    ASSERT_TRUE(clip.Read(1, pixels, error));
    ASSERT_TRUE(clip.Read(2, pixels, error));
    ASSERT_TRUE(clip.Read(50, pixels, error));  // read on through 3..49
    EXPECT_EQ(numberOf(pixels), 50);
    EXPECT_EQ(stream.starts.size(), 1u);
    EXPECT_EQ(stream.read, 51);
    // The three frames before 50 are kept, the ones before them are not.
    for (int32_t n : {47, 48, 49}) {
        ASSERT_TRUE(clip.Read(n, pixels, error));
        EXPECT_EQ(numberOf(pixels), n);
    }
    EXPECT_EQ(stream.starts.size(), 1u);
    ASSERT_TRUE(clip.Read(46, pixels, error));
    EXPECT_EQ(stream.starts.size(), 2u);
    EXPECT_EQ(clip.Cache().HeldBytes(), 4 * Bytes);
}

TEST(ClipFrames, RefusesFramesOutsideTheClipAndRecoversFromAFailingStream) {
    NumberedStream stream(10, 4);  // frame 4 fails once; only ten frames, though twelve are told
    ClipFrames clip(stream, W, H, 12, ReadPolicy{8 * Bytes, 8, 0});
    uint8_t pixels[Bytes];
    std::string error;
    for (int32_t frame : {-1, -32768, 12, 1 << 20}) {
        EXPECT_FALSE(clip.Read(frame, pixels, error)) << frame;
        EXPECT_NE(error.find("no frame"), std::string::npos) << error;
    }
    EXPECT_TRUE(stream.starts.empty());

    ASSERT_TRUE(clip.Read(2, pixels, error));
    error.clear();
    EXPECT_FALSE(clip.Read(5, pixels, error));
    EXPECT_EQ(error, "broken frame");
    // The next request starts the stream afresh.
    ASSERT_TRUE(clip.Read(5, pixels, error)) << error;
    EXPECT_EQ(numberOf(pixels), 5);
    EXPECT_EQ(stream.starts, (std::vector<int32_t>{2, 5}));

    EXPECT_FALSE(clip.Read(11, pixels, error));
    EXPECT_EQ(error, "the clip ends before frame 10");
    stream.refuseStart = true;
    EXPECT_FALSE(clip.Read(0, pixels, error));
    EXPECT_EQ(error, "cannot start");
    stream.refuseStart = false;
    ASSERT_TRUE(clip.Read(0, pixels, error));
    EXPECT_EQ(numberOf(pixels), 0);
}

TEST(ClipFrames, ServesTheHostLibraryAtItsSizeOnly) {
    NumberedStream stream(10);
    ClipFrames clip(stream, W, H, 10, ReadPolicy{8 * Bytes, 8, 0});
    uint8_t pixels[Bytes] = {};
    EXPECT_EQ(ClipFrames::Serve(&clip, 7, 0, pixels, W, H), 1);
    EXPECT_EQ(numberOf(pixels), 7);
    EXPECT_EQ(ClipFrames::Serve(&clip, 7, 0, pixels, W + 1, H), 0);
    EXPECT_EQ(ClipFrames::Serve(&clip, 7, 0, nullptr, W, H), 0);
    EXPECT_EQ(ClipFrames::Serve(&clip, -5, 0, pixels, W, H), 0);
}

// A temporary folder of its own, removed with its files.
struct TempFolder {
    std::string path;
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        char name[MAX_PATH];
        GetTempFileNameA(base, "qvf", 0, name);
        DeleteFileA(name);
        CreateDirectoryA(name, nullptr);
        path = name;
    }
    ~TempFolder() {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do DeleteFileA((path + "\\" + found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(path.c_str());
    }
};

TEST(FolderStream, NumbersFramesInNaturalOrder) {
    TempFolder folder;
    // Written out of order; in byte order frame10 would come before frame2.
    const char* names[] = {"frame10.bmp", "frame2.bmp", "frame1.bmp", "frame003.bmp", "Frame20.BMP"};
    const int32_t values[] = {10, 2, 1, 3, 20};
    for (int i = 0; i < 5; ++i) {
        Frame frame;
        frame.width = W;
        frame.height = H;
        frame.pixels.assign(Bytes, static_cast<uint8_t>(values[i]));
        ASSERT_TRUE(WriteFrameFile(folder.path + "\\" + names[i], frame, FrameBmp));
    }
    FolderStream stream;
    std::string error;
    ASSERT_TRUE(stream.Open(folder.path, error)) << error;
    EXPECT_EQ(stream.Count(), 5);
    ClipFrames clip(stream, stream.Width(), stream.Height(), stream.Count(), ReadPolicy{Bytes, 0, 0});
    uint8_t pixels[Bytes];
    const int32_t expected[] = {1, 2, 3, 10, 20};
    for (int32_t n : {4, 0, 3, 1, 2}) {
        ASSERT_TRUE(clip.Read(n, pixels, error)) << error;
        EXPECT_EQ(pixels[0], expected[n]) << n;
    }
    FolderStream empty;
    TempFolder none;
    EXPECT_FALSE(empty.Open(none.path, error));
    EXPECT_EQ(error, "no BMP frames in the folder");
}

TEST(DecoderCommand, QuotesWhatTheParserWouldSplit) {
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"/clips/my clip.mkv", "\"/clips/my clip.mkv\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\a b\\", "\"C:\\a b\\\\\""},
        {"C:\\plain\\", "C:\\plain\\"},
        {"a\\\"b", "\"a\\\\\\\"b\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
}

TEST(DecoderCommand, StartsHalfAFrameBeforeTheFrameAtTheClipsOwnRate) {
    DecoderSetup setup;
    setup.program = "Z:\\usr\\bin\\ffmpeg";
    setup.rateNum = 30000;
    setup.rateDen = 1001;
    EXPECT_EQ(DecoderCommandLine(setup, "/clips/a b.mp4", 0, 4000),
              "Z:\\usr\\bin\\ffmpeg -nostdin -v quiet -i \"/clips/a b.mp4\" -map 0:v:0 -f rawvideo "
              "-pix_fmt bgra tcp://127.0.0.1:4000");
    // Frame 300 at 29.97 fps is at 10.010 s; the start is at 9.993317.
    EXPECT_EQ(DecoderCommandLine(setup, "/clips/a b.mp4", 300, 51234),
              "Z:\\usr\\bin\\ffmpeg -nostdin -v quiet -ss 9.993317 -i \"/clips/a b.mp4\" -map 0:v:0 "
              "-f rawvideo -pix_fmt bgra tcp://127.0.0.1:51234");
}

}  // namespace
