// The frei0r filter in-process: time to frames, the rate learnt from the
// host's times, the hosts' row layouts, pixel order, the parameters' ranges,
// reading the show once per path, its messages, passing the video through,
// independent instances and the books of the core's memory after many
// instances.
#include "host/avx/avx_host.h"
#include "host/frei0r/filter_instance.h"
#include "host/frei0r/filter_parameters.h"
#include "host/frei0r/frame_clock.h"
#include "host/frei0r/frame_time.h"
#include "host/frei0r/host_convention.h"
#include "host/frei0r/messages.h"
#include "host/frei0r/pixel_order.h"
#include "show/frame_renderer.h"
#include "show/show.h"
#include "show/show_file.h"

// The header declares the entry points without C linkage of its own.
extern "C" {
#include <frei0r.h>
}
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Both sizes go into the buffers and strides of most helpers below. The width is 10 × 16, so a row
// has no padding even under ffmpeg's alignment of 16. WithoutATimeFramesFollowOneAnother relies on
// that when it passes tightly packed frames with ffmpeg's convention; a width such as 150 would
// need 160 pixels a row there.
const uint32_t kWidth = 160, kHeight = 120;

// Falls back to the current folder when QV_SOURCE_DIR is unset. A path built from it is then
// relative, so it has to be used before the test changes folder.
std::string sourceDir() {
    const char* dir = std::getenv("QV_SOURCE_DIR");
    return dir ? dir : ".";
}

// Shows name their pictures without a folder: tests run in the show's.
class InFolder : public ::testing::Test {
protected:
    // Remembers the old folder before leaving it, because TearDown has only previous_ to find the
    // way back. The assertions return from this function alone; googletest then skips the test
    // body, since a fatal failure in SetUp stops it.
    void enter(const std::string& folder) {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
    }
    // The working folder belongs to the whole process. Left changed, it would move the relative
    // paths of the tests that run afterwards.
    void TearDown() override { ASSERT_EQ(chdir(previous_.c_str()), 0); }
    std::string previous_;
};

class InShowFolder : public InFolder {
protected:
    void SetUp() override { enter(sourceDir() + "/tests/data/shows"); }
};

// A busy opaque RGBA8888 frame that differs with `seed`.
std::vector<uint32_t> patternFrame(uint32_t seed, uint32_t width = kWidth, uint32_t height = kHeight) {
    std::vector<uint32_t> frame(size_t(width) * height);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(frame.data());
    // Alpha is 255 throughout and the colour bytes run in steps of 7. A row of kWidth is 640 bytes
    // and 640 * 7 is 128 modulo 256, so without the i / 640 term rows 0 and 2 would be equal; with
    // it their first bytes are 0 and 2 for seed 0. The next seed shifts the colour bytes by 31, so
    // a frame mistaken for its neighbour shows up.
    for (size_t i = 0; i < frame.size() * 4; ++i)
        bytes[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i * 7 + seed * 31 + i / 640) & 0xFF);
    return frame;
}

// Gives instances back through FilterInstance::Destroy, the counterpart of Create, instead of
// delete. unique_ptr does not call it for null, so a refused Create needs no special case.
struct InstanceDeleter {
    void operator()(FilterInstance* instance) const { FilterInstance::Destroy(instance); }
};
using Instance = std::unique_ptr<FilterInstance, InstanceDeleter>;

// `rate` in frames per second, 0 for the clip's own.
Instance makeInstance(const char* show, double rate = 25, double aspect = DefaultStageAspect) {
    // The setters are skipped when Create refuses, and the null pointer is handed on, so callers
    // assert on the result first. The rate goes in as the parameter's fraction of MaxFrameRate: 25
    // becomes 0.025, and 0 stays 0.
    Instance instance(FilterInstance::Create(kWidth, kHeight));
    if (instance) {
        instance->SetShowPath(show);
        instance->SetRateParameter(rate / MaxFrameRate);
        instance->SetStageAspect(aspect);
    }
    return instance;
}

std::vector<uint32_t> render(FilterInstance& instance, double seconds, const std::vector<uint32_t>& in) {
    // The fill is a value the pattern cannot hold, as its top byte 0xDE is not the opaque alpha
    // 255. Pixels that Update leaves unwritten therefore fail the comparison with the input
    // instead of looking plausible.
    std::vector<uint32_t> out(in.size(), 0xDEADBEEF);
    instance.Update(seconds, HostConvention(), in.data(), out.data());
    return out;
}

// The same frame composed by ComposeFrame directly, the input as the
// host's frame, the result in RGBA8888.
const Raster* directBackground = nullptr;
// Stands in for the host when ComposeFrame asks for the background. A plain function pointer
// carries no context, so the picture comes through the global directBackground. It sizes the
// target to that picture at 32 bits before copying, and answers 0 when there is none or the target
// cannot be created.
int32_t fetchDirect(int32_t, Raster& target) {
    if (!directBackground || !target.Create(directBackground->Width(), directBackground->Height(), 32)) return 0;
    return directBackground->CopyPixelsTo(&target, false) ? 1 : 0;
}

// Gives the reference result. It loads the show afresh for each call, so nothing carries over from
// one frame to the next, whereas the filter under test keeps its show between frames.
std::vector<uint32_t> composeDirectly(const char* path, int32_t frame, int32_t stageWidth,
                                      const std::vector<uint32_t>& in) {
    std::unique_ptr<Show> show(new Show());
    show->showPicErrors = 0;
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path);
    EXPECT_TRUE(LoadShowFile(*show, fileRef, false));
    // The stage is 480 high and its width follows from the aspect as 480 / aspect: 0.75 gives 640,
    // and 0.5625 gives 853.33, taken as 853.
    EXPECT_TRUE(show->stageRaster.Create(stageWidth, 480, 32));
    Raster background(kWidth, kHeight, 32), target(kWidth, kHeight, 32);
    FrameToRaster(in.data(), 4 * kWidth, background);
    // Set just before ComposeFrame and cleared right after it, because it points at a local
    // raster. fetchDirect stays installed as the hook, but with the pointer null it answers 0 and
    // does not touch the dead raster.
    directBackground = &background;
    fetchHostFrame = fetchDirect;
    ComposeFrame(*show, frame, FieldTypeFrame, 1, target);
    directBackground = nullptr;
    std::vector<uint32_t> out(in.size());
    RasterToFrame(target, out.data(), 4 * kWidth);
    return out;
}

// Counts newline characters, so a last line without one is left out. The tests use it as the
// number of messages written to stderr.
int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// The products show the rounding: 0.12 * 29.97 is 3.596 and gives 4, 0.08 * 29.97 is 2.398 and
// gives 2, and a half goes up, so 0.5 at rate 1 is frame 1. Frame 250 of a 30000/1001 clip comes
// to 249.99975 at 29.97, which truncation would make 249. Negative times, NaN and rates of zero or
// less give 0, and a product too large for the type stops at INT32_MAX.
TEST(NearestFrame, RoundsToTheNearestFrameAtTheRate) {
    struct Case {
        double seconds, rate;
        int32_t frame;
    } cases[] = {
        {0, 29.97, 0},         {0.04, 29.97, 1},       {0.12, 29.97, 4},  {0.08, 29.97, 2},
        {1001.0 / 30000 * 250, 29.97, 250},            {0.5, 1, 1},       {0.49, 1, 0},
        {-0.5, 25, 0},         {1, 0, 0},              {1, -25, 0},       {1e12, 29.97, INT32_MAX},
        {std::numeric_limits<double>::quiet_NaN(), 25, 0},                {3, 25, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestFrame(c.seconds, c.rate), c.frame) << c.seconds << " s at " << c.rate;
}

// The file name decides, not the folders: libmltfrei0r.so under /home/ffmpeg still counts in
// seconds. The major version is the number after ".so.", so 8.44.100 gives 8, and it is 0 when the
// name has none. For ffmpeg's objects layoutKnown is true with major 8 and false with 10 or with
// the ffmpeg program itself, which tells no version. An empty or null name falls back to seconds
// and unpadded rows.
TEST(HostConvention, MillisecondsAndPaddedRowsOnlyFromFfmpegsFilter) {
    struct Case {
        const char* object;
        HostTimeUnit unit;
        uint32_t rowAlignment;
        int avfilterMajor;
        bool layoutKnown;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libavfilter.so.8", HostTimeUnit::Milliseconds, 16, 8, true},
        {"/usr/lib/x86_64-linux-gnu/libavfilter.so.8.44.100", HostTimeUnit::Milliseconds, 16, 8, true},
        {"/opt/ffmpeg/lib/libavfilter.so.10.1.100", HostTimeUnit::Milliseconds, 16, 10, false},
        {"/usr/local/bin/ffmpeg", HostTimeUnit::Milliseconds, 16, 0, false},
        {"/usr/lib/x86_64-linux-gnu/mlt-7/libmltfrei0r.so", HostTimeUnit::Seconds, 1, 0, true},
        {"/usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstfrei0r.so", HostTimeUnit::Seconds, 1, 0, true},
        {"/usr/bin/melt", HostTimeUnit::Seconds, 1, 0, true},
        {"/home/ffmpeg/lib/libmltfrei0r.so", HostTimeUnit::Seconds, 1, 0, true},
        {"", HostTimeUnit::Seconds, 1, 0, true},
        {nullptr, HostTimeUnit::Seconds, 1, 0, true},
    };
    for (const Case& c : cases) {
        const HostConvention convention = ConventionOfObject(c.object);
        const char* what = c.object ? c.object : "(null)";
        EXPECT_EQ(convention.unit, c.unit) << what;
        EXPECT_EQ(convention.rowAlignment, c.rowAlignment) << what;
        EXPECT_EQ(convention.avfilterMajor, c.avfilterMajor) << what;
        EXPECT_EQ(convention.layoutKnown, c.layoutKnown) << what;
    }
    EXPECT_DOUBLE_EQ(HostTimeInSeconds(40, HostTimeUnit::Milliseconds), 0.04);
    EXPECT_DOUBLE_EQ(HostTimeInSeconds(40, HostTimeUnit::Seconds), 40);
}

// The width is rounded up to the alignment and then multiplied by 4 bytes: 854 becomes 54 * 16 =
// 864 pixels, 711 becomes 720, and a width of 1 still takes 16. Widths that are already multiples,
// such as 1920, stay as they are, and an alignment of 1 changes nothing.
TEST(HostConvention, RowsAreAsWideAsTheHostPadsThem) {
    const HostConvention ffmpeg = ConventionOfObject("libavfilter.so.8"), melt = ConventionOfObject("melt");
    struct Case {
        uint32_t width;
        size_t ffmpegBytes, meltBytes;
    } cases[] = {{854, 864 * 4, 854 * 4}, {711, 720 * 4, 711 * 4},    {160, 160 * 4, 160 * 4},
                 {1, 16 * 4, 4},          {1920, 1920 * 4, 1920 * 4}, {8192, 8192 * 4, 8192 * 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(FrameRowBytes(c.width, ffmpeg), c.ffmpegBytes) << c.width;
        EXPECT_EQ(FrameRowBytes(c.width, melt), c.meltBytes) << c.width;
    }
}

TEST(HostConvention, TheCallersObjectIsFoundByItsAddress) {
    // lineCount serves only as an address inside this test program, whose object is not one of
    // ffmpeg's. A null address must give the same default.
    EXPECT_EQ(ConventionOfCaller(reinterpret_cast<const void*>(&lineCount)).unit, HostTimeUnit::Seconds);
    EXPECT_EQ(ConventionOfCaller(nullptr).unit, HostTimeUnit::Seconds);
    // Kept loaded: what its start-up allocates stays reachable.
    void* avfilter = dlopen("libavfilter.so.8", RTLD_NOW | RTLD_LOCAL);
    // The checks above have already run by now; only the part that needs the real library is
    // skipped where it is not installed.
    if (avfilter == nullptr) GTEST_SKIP() << "libavfilter is not installed";
    // The symbol is only an address known to lie inside libavfilter. It is not called.
    void* inside = dlsym(avfilter, "avfilter_version");
    ASSERT_NE(inside, nullptr);
    const HostConvention convention = ConventionOfCaller(inside);
    EXPECT_EQ(convention.unit, HostTimeUnit::Milliseconds);
    EXPECT_EQ(convention.rowAlignment, 16u);
}

TEST(HostTime, NoneOnlyForNaNAndTimesLongBeforeTheClip) {
    // ffmpeg's "no timestamp" in milliseconds of a 1/90000 and a 1/1000000000 time base.
    const double none90k = HostTimeInSeconds(static_cast<double>(INT64_MIN) / 90000 * 1000, HostTimeUnit::Milliseconds);
    // INT64_MIN nanoseconds is about -9.22e9 seconds, far nearer to zero than the -1.02e14 of the
    // 1/90000 base, so it is the harder of the two to tell from a real time. The cases place the
    // limit somewhere between -3600, still a time, and -1e9, no longer one. There is no such limit
    // upwards, as 1e12 counts as known.
    const double noneNano = HostTimeInSeconds(static_cast<double>(INT64_MIN) / 1e9 * 1000, HostTimeUnit::Milliseconds);
    struct Case {
        double seconds;
        bool known;
    } cases[] = {{0, true},         {12.5, true},     {-0.08, true},      {-3600, true},
                 {none90k, false},  {noneNano, false}, {std::numeric_limits<double>::quiet_NaN(), false},
                 {-1e9, false},     {1e12, true}};
    for (const Case& c : cases) EXPECT_EQ(HostTimeKnown(c.seconds), c.known) << c.seconds;
}

TEST(PixelOrder, RgbaFrameTopFirstIsRasterBgraBottomFirst) {
    // Two rows of two pixels; every byte its own value.
    std::vector<uint8_t> frame(16);
    // Bytes run from 10 to 25, so a misplaced byte can be traced to its source. The first pixel
    // 10, 11, 12, 13 is stored as 12, 11, 10, 13: red and blue change places while green and alpha
    // stay.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(10 + i);
    Raster raster(2, 2, 32);
    FrameToRaster(reinterpret_cast<const uint32_t*>(frame.data()), 8, raster);
    const uint8_t top[8] = {12, 11, 10, 13, 16, 15, 14, 17};
    const uint8_t bottom[8] = {20, 19, 18, 21, 24, 23, 22, 25};
    // Row 0 of a Raster is the lowest line of the picture, so the frame's first row is found in
    // Row(1).
    EXPECT_EQ(std::memcmp(raster.Row(1), top, 8), 0);
    EXPECT_EQ(std::memcmp(raster.Row(0), bottom, 8), 0);
    std::vector<uint8_t> back(16, 0);
    RasterToFrame(raster, reinterpret_cast<uint32_t*>(back.data()), 8);
    EXPECT_EQ(back, frame);
}

TEST(PixelOrder, PaddedRowsAreReadAndWrittenWithoutTheirPadding) {
    // Three pixels a row, padded to four; the padding is 0xEE and must stay.
    const size_t rowBytes = 16;
    std::vector<uint8_t> frame(rowBytes * 2, 0xEE);
    // The bytes that belong to pixels hold their own offset in the frame: the second row starts at
    // 16, so its first pixel 16, 17, 18, 19 must appear in the raster as 18, 17, 16, 19. Had the
    // reader stepped by 12 bytes instead of 16, padding would have slipped into that row.
    for (size_t row = 0; row < 2; ++row)
        for (size_t i = 0; i < 12; ++i) frame[row * rowBytes + i] = static_cast<uint8_t>(row * 16 + i);
    Raster raster(3, 2, 32);
    FrameToRaster(reinterpret_cast<const uint32_t*>(frame.data()), rowBytes, raster);
    const uint8_t top[12] = {2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11};
    EXPECT_EQ(std::memcmp(raster.Row(1), top, 12), 0);
    const uint8_t bottom[12] = {18, 17, 16, 19, 22, 21, 20, 23, 26, 25, 24, 27};
    EXPECT_EQ(std::memcmp(raster.Row(0), bottom, 12), 0);
    // Starts out filled with 0xEE like the source, so the full comparison also shows that bytes 12
    // to 15 of both rows were not written.
    std::vector<uint8_t> back(rowBytes * 2, 0xEE);
    RasterToFrame(raster, reinterpret_cast<uint32_t*>(back.data()), rowBytes);
    EXPECT_EQ(back, frame);
}

TEST_F(InShowFolder, ComposesAsComposeFrameForEachFrameAndStage) {
    struct Case {
        double aspect;
        int32_t stageWidth;
    } stages[] = {{0.75, 640}, {0.5625, 853}};
    for (const Case& stage : stages) {
        // One instance renders the eight frames in turn while the reference reloads the show for
        // each, so a leftover from an earlier frame would make the two differ.
        Instance filter = makeInstance("small.qvs", 25, stage.aspect);
        ASSERT_TRUE(filter);
        for (int32_t n = 0; n < 8; ++n) {
            const std::vector<uint32_t> in = patternFrame(n);
            const std::vector<uint32_t> out = render(*filter, n / 25.0, in);
            EXPECT_TRUE(filter->HasShow());
            // Without this check the next comparison could also hold if both sides merely handed
            // back the input.
            EXPECT_NE(out, in) << "frame " << n;
            EXPECT_EQ(out, composeDirectly("small.qvs", n, stage.stageWidth, in))
                << "frame " << n << " on a stage " << stage.stageWidth << " wide";
        }
    }
}

// A failed read must leave the picture untouched and be reported with the path, or with "(no
// show)" when the path is empty. Setting the same path again before each of the three frames must
// not repeat the report.
TEST(Passthrough, AShowThatCannotBeReadIsSaidOnce) {
    struct Case {
        const char* path;
        const char* said;
    } cases[] = {{"/nonexistent/none.qvs", "/nonexistent/none.qvs"}, {"", "(no show)"}};
    for (const Case& c : cases) {
        Instance filter = makeInstance(c.path);
        ASSERT_TRUE(filter);
        ::testing::internal::CaptureStderr();
        for (uint32_t n = 0; n < 3; ++n) {
            filter->SetShowPath(c.path);  // MLT sets every parameter for every frame
            const std::vector<uint32_t> in = patternFrame(n);
            EXPECT_EQ(render(*filter, n / 25.0, in), in);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find("passes through"), std::string::npos) << said;
    }
}

TEST(Passthrough, AnotherUnreadablePathIsSaidAgain) {
    Instance filter = makeInstance("/nonexistent/a.qvs");
    ASSERT_TRUE(filter);
    const std::vector<uint32_t> in = patternFrame(1);
    ::testing::internal::CaptureStderr();
    // The first render reports a.qvs, the next one b.qvs, and the third, with the path unchanged,
    // nothing: two lines in all.
    render(*filter, 0, in);
    filter->SetShowPath("/nonexistent/b.qvs");
    EXPECT_EQ(render(*filter, 0, in), in);
    render(*filter, 0.04, in);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 2) << said;
    EXPECT_NE(said.find("b.qvs"), std::string::npos) << said;
}

// A copy of the small show and its pictures in a folder of its own, which
// the test can take away.
const char* const smallShowFiles[] = {"small.qvs", "small_disc.tga", "small_stripes.bmp", "small_disc.bmp"};

// For tests that delete or spoil the show's files, which must not happen to the ones in the source
// tree.
class InCopiedShow : public InFolder {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char folder[] = "/tmp/qv-frei0r-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        for (const char* name : smallShowFiles)
            ASSERT_TRUE(copy(sourceDir() + "/tests/data/shows/" + name, folder_ + "/" + name)) << name;
        // Comes after the copying, because sourceDir() may be relative to the folder the test
        // started in.
        enter(folder_);
    }
    // Results of remove are ignored, since a test may have deleted some files already. The paths
    // start with folder_, so they hold wherever the process stands. rmdir takes only an empty
    // folder: a test that creates files beyond smallShowFiles has to remove them itself.
    void TearDown() override {
        for (const char* name : smallShowFiles) std::remove((folder_ + "/" + name).c_str());
        rmdir(folder_.c_str());
        InFolder::TearDown();
    }
    static bool copy(const std::string& from, const std::string& to) {
        FILE* in = std::fopen(from.c_str(), "rb");
        FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
        bool ok = in && out;
        char buffer[4096];
        size_t n;
        while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
        if (in) std::fclose(in);
        // Buffered data may reach the disk only at fclose, so a full disk can show up here after
        // successful fwrite calls.
        if (out && std::fclose(out) != 0) ok = false;
        return ok;
    }
    // The bare names work because SetUp has entered the copied folder. It asserts that the files
    // are still there, so it can run only once in a test.
    void removeAll() {
        for (const char* name : smallShowFiles) ASSERT_EQ(std::remove(name), 0) << name;
    }
    std::string folder_;
};

TEST_F(InCopiedShow, TheShowIsReadWhenThePathChangesNotPerFrame) {
    Instance filter = makeInstance("small.qvs");
    ASSERT_TRUE(filter);
    const std::vector<uint32_t> in = patternFrame(4);
    // 0.12 seconds at 25 frames per second is frame 3. The picture must differ from the input, or
    // the repeats below could not tell a kept show from a lost one.
    const std::vector<uint32_t> first = render(*filter, 0.12, in);
    ASSERT_NE(first, in);
    // Without the files, only a read would notice.
    removeAll();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        filter->SetShowPath("small.qvs");
        EXPECT_EQ(render(*filter, 0.12, in), first);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // A new path reads, and so does the old one when it comes back.
    ::testing::internal::CaptureStderr();
    // Two lines are expected. other.qvs was never there, and small.qvs has to be read again
    // although this instance showed it before; its files are gone by now, so it passes the video
    // through as well.
    filter->SetShowPath("other.qvs");
    EXPECT_EQ(render(*filter, 0.12, in), in);
    filter->SetShowPath("small.qvs");
    EXPECT_EQ(render(*filter, 0.12, in), in);
    EXPECT_EQ(lineCount(::testing::internal::GetCapturedStderr()), 2);
}

// A missing picture and one that cannot be read: a line each naming its
// file, once however many instances read the show; a sound picture says
// nothing.
TEST_F(InCopiedShow, PicturesDrawnAsThePlaceholderAreSaidOnceEach) {
    ASSERT_EQ(std::remove("small_disc.tga"), 0);
    // Opening with "wb" empties the picture first. The new text starts with BM, the mark of a
    // bitmap file, so the two-letter mark alone does not show that the file is bad.
    FILE* junk = std::fopen("small_stripes.bmp", "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("BM this is no bitmap", junk);
    ASSERT_EQ(std::fclose(junk), 0);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        Instance filter = makeInstance("small.qvs");
        ASSERT_TRUE(filter);
        const std::vector<uint32_t> in = patternFrame(2);
        // Bad pictures do not make the show unreadable: the frame is still composed and HasShow
        // stays true, unlike with a path that cannot be read.
        EXPECT_NE(render(*filter, 0.08, in), in);
        EXPECT_TRUE(filter->HasShow());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 2) << said;
    EXPECT_NE(said.find("small.qvs: picture 1, small_disc.tga, is missing"), std::string::npos) << said;
    EXPECT_NE(said.find("small.qvs: picture 2, small_stripes.bmp, cannot be read as a picture"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("small_disc.bmp"), std::string::npos) << said;
}

TEST_F(InShowFolder, InstancesAreIndependent) {
    Instance alone = makeInstance("small.qvs");
    Instance shown = makeInstance("small.qvs", 12.5);
    // The name is one that no other test uses. Messages are remembered beyond a single instance,
    // as the picture test above shows, so a name reported earlier in the same process could leave
    // the count below at 0.
    Instance missing = makeInstance("none-independent.qvs");
    ASSERT_TRUE(alone && shown && missing);
    ::testing::internal::CaptureStderr();
    // The three instances take turns within one loop, so state leaking from one into another would
    // show. For n = 3, `shown` gets 0.24 seconds at 12.5 and `alone` gets 0.12 seconds at 25, and
    // both arrive at frame 3.
    for (int32_t n = 0; n < 8; ++n) {
        const std::vector<uint32_t> in = patternFrame(n);
        // At half the rate the same time is half the frame number.
        EXPECT_EQ(render(*shown, n / 12.5, in), render(*alone, n / 25.0, in)) << n;
        EXPECT_EQ(render(*missing, n / 25.0, in), in) << n;
    }
    EXPECT_EQ(lineCount(::testing::internal::GetCapturedStderr()), 1);
}

TEST_F(InShowFolder, WithoutATimeFramesFollowOneAnother) {
    Instance timed = makeInstance("small.qvs");
    Instance untimed = makeInstance("small.qvs");
    ASSERT_TRUE(timed && untimed);
    // In milliseconds, as the ffmpeg convention passed below expects. It comes to about -3.7e17
    // seconds, which HostTimeKnown rejects, so the instance has to count: 0 to 4, then frame 5
    // from the time 0.2, then 6 and 7.
    const double none = static_cast<double>(INT64_MIN) / 25 * 1000;
    for (int32_t n = 0; n < 8; ++n) {
        const std::vector<uint32_t> in = patternFrame(n);
        std::vector<uint32_t> out(in.size());
        // A known time now and then sets where counting goes on from.
        if (n == 5)
            untimed->Update(n / 25.0, HostConvention(), in.data(), out.data());
        else
            untimed->Update(none, ConventionOfObject("libavfilter.so.8"), in.data(), out.data());
        EXPECT_EQ(out, render(*timed, n / 25.0, in)) << n;
    }
}

// MLT renders on several threads, an instance each.
TEST_F(InShowFolder, InstancesOnTwoThreadsRenderAsAlone) {
    // The reference is rendered on this thread, and its instance is gone before the two threads
    // start.
    std::vector<std::vector<uint32_t>> alone(8);
    {
        Instance filter = makeInstance("small.qvs");
        ASSERT_TRUE(filter);
        for (int32_t n = 0; n < 8; ++n) alone[n] = render(*filter, n / 25.0, patternFrame(n));
    }
    std::vector<std::vector<uint32_t>> results[2];
    // Each thread fills only its own vector, and the vectors are read after both joins, so no lock
    // is needed. A failed instance simply returns; the size check of 5 * 8 = 40 results then
    // reports it.
    auto work = [](std::vector<std::vector<uint32_t>>* out) {
        Instance filter = makeInstance("small.qvs");
        if (!filter) return;
        // Between rounds the time jumps back from frame 7 to frame 0, so the instances are also
        // tested on going back. Result i is compared with frame i % 8.
        for (int round = 0; round < 5; ++round)
            for (int32_t n = 0; n < 8; ++n) out->push_back(render(*filter, n / 25.0, patternFrame(n)));
    };
    std::thread first(work, &results[0]), second(work, &results[1]);
    first.join();
    second.join();
    for (const auto& result : results) {
        ASSERT_EQ(result.size(), 40u);
        for (size_t i = 0; i < result.size(); ++i) EXPECT_EQ(result[i], alone[i % 8]) << i;
    }
}

TEST_F(InShowFolder, ConstructAndDestructLeaveTheBooksAsTheyWere) {
    avxHostMemoryStats before = {}, after = {};
    avxHostGetMemoryStats(&before);
    for (int i = 0; i < 20; ++i) {
        // Mixes the starting states: even passes begin with a show that cannot be read and odd
        // ones with a readable one, while every third pass begins with the wider stage.
        Instance filter = makeInstance(i % 2 ? "small.qvs" : "none.qvs", 25, i % 3 ? 0.75 : 0.5625);
        ASSERT_TRUE(filter);
        ::testing::internal::CaptureStderr();
        render(*filter, i / 25.0, patternFrame(i));
        // Changes the path and the stage of an instance that has already rendered, so whatever the
        // first render set up has to be replaced or released too. An aspect of 0.6 differs from
        // both starting values.
        filter->SetShowPath("small.qvs");
        filter->SetStageAspect(0.6);
        render(*filter, i / 25.0, patternFrame(i));
        ::testing::internal::GetCapturedStderr();
    }
    // Read after the loop, when the last instance has been destroyed at the end of its pass.
    avxHostGetMemoryStats(&after);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    // Guards the two checks above: if nothing had been counted as allocated, equal live figures
    // would say nothing.
    EXPECT_GT(after.totalAllocs, before.totalAllocs + 20);
}

// A width of 8192 is accepted and 8193 is not, and a zero on either side is refused. The height 1u
// << 31 would turn negative as a signed 32-bit number. Refusal is a null pointer, so callers have
// to test what Create returns.
TEST(FilterInstance, RefusesSizesNoRasterHolds) {
    struct Case {
        uint32_t width, height;
        bool made;
    } cases[] = {{0, 8, false}, {8, 0, false}, {8192, 8, true}, {8193, 8, false}, {8, 1u << 31, false}, {8, 8, true}};
    for (const Case& c : cases) {
        Instance instance(FilterInstance::Create(c.width, c.height));
        EXPECT_EQ(instance != nullptr, c.made) << c.width << "x" << c.height;
    }
}

TEST(Frei0rEntry, DescribesItselfAndKeepsItsParameters) {
    f0r_plugin_info_t info = {};
    f0r_get_plugin_info(&info);
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    ASSERT_EQ(info.num_params, 4);
    // The order matters as much as the names, because a host addresses parameters by index. The
    // get and set calls below use the same 0 to 3.
    const int types[] = {F0R_PARAM_STRING, F0R_PARAM_DOUBLE, F0R_PARAM_DOUBLE, F0R_PARAM_BOOL};
    const char* names[] = {"show", "rate", "aspect", "passthrough"};
    for (int i = 0; i < 4; ++i) {
        f0r_param_info_t param = {};
        f0r_get_param_info(&param, i);
        EXPECT_EQ(param.type, types[i]);
        EXPECT_STREQ(param.name, names[i]);
    }

    ASSERT_EQ(f0r_init(), 1);
    f0r_instance_t instance = f0r_construct(kWidth, kHeight);
    ASSERT_NE(instance, nullptr);
    struct Values {
        std::string show;
        double rate, aspect, passThrough;
    };
    auto values = [instance]() {
        f0r_param_string show = nullptr;
        // Starts from -1, which none of the parameters is expected to return, so a getter that
        // writes nothing is noticed.
        double rate = -1, aspect = -1, passThrough = -1;
        f0r_get_param_value(instance, &show, 0);
        f0r_get_param_value(instance, &rate, 1);
        f0r_get_param_value(instance, &aspect, 2);
        f0r_get_param_value(instance, &passThrough, 3);
        // The string is copied into a std::string at once, so the values stay as read after later
        // set calls.
        return Values{show ? show : "(null)", rate, aspect, passThrough};
    };
    Values defaults = values();
    // With no parameter set there is no show, the rate of 0 means the clip's own, and the stage is
    // 4:3, as 0.75 is height over width.
    EXPECT_EQ(defaults.show, "");
    EXPECT_DOUBLE_EQ(defaults.rate, 0);
    EXPECT_DOUBLE_EQ(defaults.aspect, 0.75);
    EXPECT_DOUBLE_EQ(defaults.passThrough, 0);

    char path[] = "some.qvs";
    // A string parameter is passed as the address of a char pointer, not as the pointer itself,
    // hence this separate variable.
    f0r_param_string value = path;
    double newRate = 0.025, newAspect = 0.5625, newPassThrough = 1;
    f0r_set_param_value(instance, &value, 0);
    path[0] = 'X';  // the filter keeps its own copy
    f0r_set_param_value(instance, &newRate, 1);
    f0r_set_param_value(instance, &newAspect, 2);
    f0r_set_param_value(instance, &newPassThrough, 3);
    Values set = values();
    EXPECT_EQ(set.show, "some.qvs");
    EXPECT_DOUBLE_EQ(set.rate, 0.025);
    EXPECT_DOUBLE_EQ(set.aspect, 0.5625);
    EXPECT_DOUBLE_EQ(set.passThrough, 1);
    // Takes down in the reverse order of the set-up: the instance first, then the plugin as a
    // whole.
    f0r_destruct(instance);
    f0r_deinit();
}

// The parameter is a fraction of 1000 frames per second, so 0.02997 means 29.97, and 29.97 itself
// is refused as out of range. Accepted values are 0 and those from 0.001 to 1. A refused one
// yields rate 0, the same as asking for the clip's own, and it comes with a reason in `why`, which
// is empty otherwise.
TEST(Parameters, RatesAreFramesPerSecondOverTheMaximumOrTheClips) {
    struct Case {
        double parameter;
        bool refused;
        double rate;
    } cases[] = {
        {0, false, 0},          {0.025, false, 25},    {0.02997, false, 29.97}, {0.05994, false, 59.94},
        {1, false, 1000},       {0.001, false, 1},     {0.0009, true, 0},       {29.97, true, 0},
        {-5, true, 0},          {1.0000001, true, 0},  {std::numeric_limits<double>::quiet_NaN(), true, 0},
        {-0.025, true, 0},      {std::numeric_limits<double>::infinity(), true, 0},
    };
    for (const Case& c : cases) {
        const CheckedValue rate = RateFromParameter(c.parameter);
        EXPECT_EQ(rate.refused, c.refused) << c.parameter;
        EXPECT_NEAR(rate.value, c.rate, 1e-9) << c.parameter;
        EXPECT_EQ(rate.why.empty(), !c.refused) << c.parameter;
    }
}

// Both ends of the range are accepted. A value outside it is not moved to the nearest end but
// replaced by the default: 1.5 gives 0.75, not 1.
TEST(Parameters, StageAspectsAreHeightOverWidthFromAQuarterToOne) {
    struct Case {
        double parameter;
        bool refused;
        double aspect;
    } cases[] = {{0.75, false, 0.75}, {0.5625, false, 0.5625}, {1, false, 1},       {0.25, false, 0.25},
                 {0.2, true, 0.75},   {0, true, 0.75},         {1.5, true, 0.75},   {-1, true, 0.75},
                 {std::numeric_limits<double>::quiet_NaN(), true, 0.75}};
    for (const Case& c : cases) {
        const CheckedValue aspect = StageAspectFromParameter(c.parameter);
        EXPECT_EQ(aspect.refused, c.refused) << c.parameter;
        EXPECT_DOUBLE_EQ(aspect.value, c.aspect) << c.parameter;
    }
    // The threshold is 0.5 and belongs to true.
    EXPECT_TRUE(BoolFromParameter(1));
    EXPECT_TRUE(BoolFromParameter(0.5));
    EXPECT_FALSE(BoolFromParameter(0.49));
    EXPECT_FALSE(BoolFromParameter(0));
}

// Times as hosts pass them, each clip's frames 0 .. 239 in order.
TEST(FrameClock, TheClipsOwnFramesFromItsTimes) {
    struct Case {
        const char* what;
        double framesPerSecond;
        double resolution;  // the times' rounding, in seconds; 0 for none
    } cases[] = {
        {"25p, exact", 25, 0},
        {"29.97p, exact", 30000.0 / 1001, 0},
        {"59.94p, exact", 60000.0 / 1001, 0},
        {"23.976p in milliseconds", 24000.0 / 1001, 0.001},
        {"29.97p in milliseconds", 30000.0 / 1001, 0.001},
        {"59.94p in milliseconds", 60000.0 / 1001, 0.001},
        {"50p in milliseconds", 50, 0.001},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        for (int32_t n = 0; n < 240; ++n) {
            double t = n / c.framesPerSecond;
            // Rounds to whole milliseconds. At 29.97 the first steps are then 33 and 34 ms instead
            // of 33.37. Dividing by the first step alone would put the last frame, at 7.975
            // seconds, near 242 instead of 239, so the clock has to keep refining the duration.
            if (c.resolution > 0) t = std::floor(t / c.resolution + 0.5) * c.resolution;
            ASSERT_EQ(clock.FrameAt(t, true), n) << c.what;
        }
        // Frame 0 is exact and the last time is off by at most 0.5 ms, about 2.1e-6 seconds a
        // frame over 239 steps, which fits the bound. A single 33 ms step is off by 3.7e-4 and
        // would not.
        EXPECT_NEAR(clock.LearntDuration(), 1 / c.framesPerSecond, 1e-5) << c.what;
    }
}

TEST(FrameClock, SkippedRepeatedAndUntimedFramesAndAGivenRate) {
    struct Step {
        double seconds;
        // When false, `seconds` means nothing: the untimed steps carry a 0 that must not be taken
        // for the start of the clip.
        bool known;
        int32_t frame;
    };
    struct Case {
        const char* what;
        double rate;
        std::vector<Step> steps;
    } cases[] = {
        // Two frames skipped before the first single step: the first step is
        // taken for one frame until a shorter one shows it was three.
        {"skips first", 0, {{0, true, 0}, {0.12, true, 1}, {0.16, true, 4}, {0.2, true, 5}, {0.28, true, 7}}},
        // A repeated time and one going back leave the duration alone.
        {"repeats", 0, {{0, true, 0}, {0.04, true, 1}, {0.04, true, 1}, {0.0, true, 0}, {0.4, true, 10}}},
        // Without a time, the frame after the last; the next time known
        // spans the frames counted.
        {"untimed", 0, {{0, true, 0}, {0, false, 1}, {0, false, 2}, {0.12, true, 3}, {0, false, 4}, {0.2, true, 5}}},
        // A first frame not at 0 is taken at 29.97 until a step is seen.
        {"starts late", 0, {{1, true, 30}, {1.04, true, 26}, {1.08, true, 27}}},
        // A rate given wins over the clip's.
        {"rate given", 30000.0 / 1001, {{0, true, 0}, {0.04, true, 1}, {0.12, true, 4}, {1, true, 30}}},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        // A rate of 0 leaves the clock to learn from the times. With 30000/1001 given, 0.12 is
        // frame 4, where steps of 0.04 would have made it 3.
        clock.SetRate(c.rate);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(clock.FrameAt(c.steps[i].seconds, c.steps[i].known), c.steps[i].frame) << c.what << " " << i;
    }
}

TEST(Messages, EachTextOnceForEachOccasion) {
    ::testing::internal::CaptureStderr();
    // SayOnce returns whether it wrote the line. Text and occasion together form the key, yet the
    // occasion is not printed, so the first two lines expected below look alike. The texts are
    // peculiar to this test, because what was said before is remembered between calls.
    EXPECT_TRUE(SayOnce("messages test: one"));
    EXPECT_FALSE(SayOnce("messages test: one"));
    EXPECT_TRUE(SayOnce("messages test: one", "later"));
    EXPECT_FALSE(SayOnce("messages test: one", "later"));
    EXPECT_TRUE(SayOnce("messages test: two"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvantile: messages test: one\nquorvantile: messages test: one\nquorvantile: messages test: two\n");
    EXPECT_EQ(FileOccasion("/nonexistent/file"), "absent");
    // The process's own entry under /proc exists for as long as the test runs, so it serves as a
    // path that is surely present.
    EXPECT_NE(FileOccasion(("/proc/" + std::to_string(getpid())).c_str()), "absent");
}

TEST_F(InShowFolder, ABadRateIsSaidOnceAndTheClipsRateUsed) {
    Instance clips = makeInstance("small.qvs", 0);
    Instance bad = makeInstance("small.qvs", 0);
    ASSERT_TRUE(clips && bad);
    struct Case {
        double parameter;
        const char* said;
    } cases[] = {{29.97, "rate 29.97 is no rate"}, {-5, "rate -5 is no rate"}, {0.0001, "rate 0.0001 is no rate"}};
    // The same two instances go through the three cases, so their times restart at 0 together and
    // their clocks see the same history. Each refused value makes a text of its own, which is why
    // every case gets its one line.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        for (int32_t n = 0; n < 6; ++n) {
            bad->SetRateParameter(c.parameter);  // MLT sets every parameter for every frame
            // A refused value is not kept: the parameter reads back as 0, and the frames have to
            // match those of the instance that asked for the clip's rate.
            EXPECT_DOUBLE_EQ(bad->RateParameter(), 0);
            const std::vector<uint32_t> in = patternFrame(n);
            EXPECT_EQ(render(*bad, n / 25.0, in), render(*clips, n / 25.0, in)) << c.parameter << " frame " << n;
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// ffmpeg's rows padded to 16 pixels: the same pictures as exact rows, and
// the padding left alone.
TEST_F(InShowFolder, FfmpegsPaddedRowsComposeAsExactRows) {
    // 150 is not a multiple of 16, so ffmpeg's rows grow to 160 pixels, leaving 10 of padding in
    // each.
    const uint32_t width = 150, height = 40, padded = 160;
    const HostConvention ffmpeg = ConventionOfObject("libavfilter.so.8");
    // Created directly, since makeInstance has a fixed size. The rate stays at its default of 0,
    // so both instances learn it from their times.
    Instance exact(FilterInstance::Create(width, height)), fromFfmpeg(FilterInstance::Create(width, height));
    ASSERT_TRUE(exact && fromFfmpeg);
    exact->SetShowPath("small.qvs");
    fromFfmpeg->SetShowPath("small.qvs");
    for (int32_t n = 0; n < 4; ++n) {
        const std::vector<uint32_t> in = patternFrame(n, width, height);
        std::vector<uint32_t> paddedIn(size_t(padded) * height, 0x11223344), paddedOut(paddedIn.size(), 0xEEEEEEEE);
        // Row y starts at pixel y * 150 in the exact frame and at y * 160 in the padded one, so
        // the rows are copied one at a time.
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(&paddedIn[y * padded], &in[y * width], 4 * width);
        std::vector<uint32_t> out(in.size());
        exact->Update(n / 25.0, HostConvention(), in.data(), out.data());
        // n * 40 milliseconds is the same time as the n / 25 seconds given to the other instance,
        // so both have to choose the same frame.
        fromFfmpeg->Update(n * 40.0, ffmpeg, paddedIn.data(), paddedOut.data());
        ASSERT_NE(out, in);
        for (uint32_t y = 0; y < height; ++y) {
            EXPECT_EQ(std::memcmp(&paddedOut[y * padded], &out[y * width], 4 * width), 0) << n << " row " << y;
            // The padding of the output must still hold its fill. The input's padding has a
            // different value, so a row copied at its full padded width would be caught here.
            for (uint32_t x = width; x < padded; ++x) ASSERT_EQ(paddedOut[y * padded + x], 0xEEEEEEEE);
        }
    }
}

}  // namespace
