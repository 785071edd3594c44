// The frei0r filter in-process: time to frames, pixel order, reading the
// show once per path, passing the video through, independent instances and
// the books of the core's memory after many instances.
#include "host/avx/avx_host.h"
#include "host/frei0r/filter_instance.h"
#include "host/frei0r/frame_time.h"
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

const uint32_t kWidth = 160, kHeight = 120;

std::string sourceDir() {
    const char* dir = std::getenv("QV_SOURCE_DIR");
    return dir ? dir : ".";
}

// Shows name their pictures without a folder: tests run in the show's.
class InFolder : public ::testing::Test {
protected:
    void enter(const std::string& folder) {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
    }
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
    for (size_t i = 0; i < frame.size() * 4; ++i)
        bytes[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i * 7 + seed * 31 + i / 640) & 0xFF);
    return frame;
}

struct InstanceDeleter {
    void operator()(FilterInstance* instance) const { FilterInstance::Destroy(instance); }
};
using Instance = std::unique_ptr<FilterInstance, InstanceDeleter>;

Instance makeInstance(const char* show, double rate = 25, double aspect = DefaultStageAspect) {
    Instance instance(FilterInstance::Create(kWidth, kHeight));
    if (instance) {
        instance->SetShowPath(show);
        instance->SetFrameRate(rate);
        instance->SetStageAspect(aspect);
    }
    return instance;
}

std::vector<uint32_t> render(FilterInstance& instance, double seconds, const std::vector<uint32_t>& in) {
    std::vector<uint32_t> out(in.size(), 0xDEADBEEF);
    instance.Update(seconds, HostTimeUnit::Seconds, in.data(), out.data());
    return out;
}

// The same frame composed by ComposeFrame directly, the input as the
// host's frame, the result in RGBA8888.
const Raster* directBackground = nullptr;
int32_t fetchDirect(int32_t, Raster& target) {
    if (!directBackground || !target.Create(directBackground->Width(), directBackground->Height(), 32)) return 0;
    return directBackground->CopyPixelsTo(&target, false) ? 1 : 0;
}

std::vector<uint32_t> composeDirectly(const char* path, int32_t frame, int32_t stageWidth,
                                      const std::vector<uint32_t>& in) {
    std::unique_ptr<Show> show(new Show());
    show->showPicErrors = 0;
    FileSpec fileRef = {};
    SetFileSpecPath(fileRef, path);
    EXPECT_TRUE(LoadShowFile(*show, fileRef, false));
    EXPECT_TRUE(show->stageRaster.Create(stageWidth, 480, 32));
    Raster background(kWidth, kHeight, 32), target(kWidth, kHeight, 32);
    FrameToRaster(in.data(), background);
    directBackground = &background;
    fetchHostFrame = fetchDirect;
    ComposeFrame(*show, frame, FieldTypeFrame, 1, target);
    directBackground = nullptr;
    std::vector<uint32_t> out(in.size());
    RasterToFrame(target, out.data());
    return out;
}

int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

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

TEST(HostTime, MillisecondsOnlyFromFfmpegsFilter) {
    struct Case {
        const char* object;
        HostTimeUnit unit;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libavfilter.so.8", HostTimeUnit::Milliseconds},
        {"/opt/ffmpeg/lib/libavfilter.so.10.1.100", HostTimeUnit::Milliseconds},
        {"/usr/local/bin/ffmpeg", HostTimeUnit::Milliseconds},
        {"/usr/lib/x86_64-linux-gnu/mlt-7/libmltfrei0r.so", HostTimeUnit::Seconds},
        {"/usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstfrei0r.so", HostTimeUnit::Seconds},
        {"/usr/bin/melt", HostTimeUnit::Seconds},
        {"/home/ffmpeg/lib/libmltfrei0r.so", HostTimeUnit::Seconds},
        {"", HostTimeUnit::Seconds},
        {nullptr, HostTimeUnit::Seconds},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeUnitOfObject(c.object), c.unit) << (c.object ? c.object : "(null)");
    EXPECT_DOUBLE_EQ(HostTimeInSeconds(40, HostTimeUnit::Milliseconds), 0.04);
    EXPECT_DOUBLE_EQ(HostTimeInSeconds(40, HostTimeUnit::Seconds), 40);
}

TEST(HostTime, TheCallersObjectIsFoundByItsAddress) {
    EXPECT_EQ(TimeUnitOfCaller(reinterpret_cast<const void*>(&lineCount)), HostTimeUnit::Seconds);
    EXPECT_EQ(TimeUnitOfCaller(nullptr), HostTimeUnit::Seconds);
    // Kept loaded: what its start-up allocates stays reachable.
    void* avfilter = dlopen("libavfilter.so.8", RTLD_NOW | RTLD_LOCAL);
    if (avfilter == nullptr) GTEST_SKIP() << "libavfilter is not installed";
    void* inside = dlsym(avfilter, "avfilter_version");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(TimeUnitOfCaller(inside), HostTimeUnit::Milliseconds);
}

TEST(HostTime, NoneOnlyForNaNAndTimesLongBeforeTheClip) {
    // ffmpeg's "no timestamp" in milliseconds of a 1/90000 and a 1/1000000000 time base.
    const double none90k = HostTimeInSeconds(static_cast<double>(INT64_MIN) / 90000 * 1000, HostTimeUnit::Milliseconds);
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
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(10 + i);
    Raster raster(2, 2, 32);
    FrameToRaster(reinterpret_cast<const uint32_t*>(frame.data()), raster);
    const uint8_t top[8] = {12, 11, 10, 13, 16, 15, 14, 17};
    const uint8_t bottom[8] = {20, 19, 18, 21, 24, 23, 22, 25};
    EXPECT_EQ(std::memcmp(raster.Row(1), top, 8), 0);
    EXPECT_EQ(std::memcmp(raster.Row(0), bottom, 8), 0);
    std::vector<uint8_t> back(16, 0);
    RasterToFrame(raster, reinterpret_cast<uint32_t*>(back.data()));
    EXPECT_EQ(back, frame);
}

TEST_F(InShowFolder, ComposesAsComposeFrameForEachFrameAndStage) {
    struct Case {
        double aspect;
        int32_t stageWidth;
    } stages[] = {{0.75, 640}, {0.5625, 853}};
    for (const Case& stage : stages) {
        Instance filter = makeInstance("small.qvs", 25, stage.aspect);
        ASSERT_TRUE(filter);
        for (int32_t n = 0; n < 8; ++n) {
            const std::vector<uint32_t> in = patternFrame(n);
            const std::vector<uint32_t> out = render(*filter, n / 25.0, in);
            EXPECT_TRUE(filter->HasShow());
            EXPECT_NE(out, in) << "frame " << n;
            EXPECT_EQ(out, composeDirectly("small.qvs", n, stage.stageWidth, in))
                << "frame " << n << " on a stage " << stage.stageWidth << " wide";
        }
    }
}

TEST(Passthrough, AShowThatCannotBeReadIsSaidOnce) {
    struct Case {
        const char* path;
        const char* said;
    } cases[] = {{"/nonexistent/none.qvs", "/nonexistent/none.qvs"}, {"", "(none)"}};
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

class InCopiedShow : public InFolder {
protected:
    void SetUp() override {
        char folder[] = "/tmp/qv-frei0r-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        for (const char* name : smallShowFiles)
            ASSERT_TRUE(copy(sourceDir() + "/tests/data/shows/" + name, folder_ + "/" + name)) << name;
        enter(folder_);
    }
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
        if (out && std::fclose(out) != 0) ok = false;
        return ok;
    }
    void removeAll() {
        for (const char* name : smallShowFiles) ASSERT_EQ(std::remove(name), 0) << name;
    }
    std::string folder_;
};

TEST_F(InCopiedShow, TheShowIsReadWhenThePathChangesNotPerFrame) {
    Instance filter = makeInstance("small.qvs");
    ASSERT_TRUE(filter);
    const std::vector<uint32_t> in = patternFrame(4);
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
    filter->SetShowPath("other.qvs");
    EXPECT_EQ(render(*filter, 0.12, in), in);
    filter->SetShowPath("small.qvs");
    EXPECT_EQ(render(*filter, 0.12, in), in);
    EXPECT_EQ(lineCount(::testing::internal::GetCapturedStderr()), 2);
}

TEST_F(InShowFolder, InstancesAreIndependent) {
    Instance alone = makeInstance("small.qvs");
    Instance shown = makeInstance("small.qvs", 12.5);
    Instance missing = makeInstance("none.qvs");
    ASSERT_TRUE(alone && shown && missing);
    ::testing::internal::CaptureStderr();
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
    const double none = static_cast<double>(INT64_MIN) / 25 * 1000;
    for (int32_t n = 0; n < 8; ++n) {
        const std::vector<uint32_t> in = patternFrame(n);
        std::vector<uint32_t> out(in.size());
        // A known time now and then sets where counting goes on from.
        if (n == 5)
            untimed->Update(n / 25.0, HostTimeUnit::Seconds, in.data(), out.data());
        else
            untimed->Update(none, HostTimeUnit::Milliseconds, in.data(), out.data());
        EXPECT_EQ(out, render(*timed, n / 25.0, in)) << n;
    }
}

// MLT renders on several threads, an instance each.
TEST_F(InShowFolder, InstancesOnTwoThreadsRenderAsAlone) {
    std::vector<std::vector<uint32_t>> alone(8);
    {
        Instance filter = makeInstance("small.qvs");
        ASSERT_TRUE(filter);
        for (int32_t n = 0; n < 8; ++n) alone[n] = render(*filter, n / 25.0, patternFrame(n));
    }
    std::vector<std::vector<uint32_t>> results[2];
    auto work = [](std::vector<std::vector<uint32_t>>* out) {
        Instance filter = makeInstance("small.qvs");
        if (!filter) return;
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
        Instance filter = makeInstance(i % 2 ? "small.qvs" : "none.qvs", 25, i % 3 ? 0.75 : 0.5625);
        ASSERT_TRUE(filter);
        ::testing::internal::CaptureStderr();
        render(*filter, i / 25.0, patternFrame(i));
        filter->SetShowPath("small.qvs");
        filter->SetStageAspect(0.6);
        render(*filter, i / 25.0, patternFrame(i));
        ::testing::internal::GetCapturedStderr();
    }
    avxHostGetMemoryStats(&after);
    EXPECT_EQ(after.liveBlocks, before.liveBlocks);
    EXPECT_EQ(after.liveBytes, before.liveBytes);
    EXPECT_GT(after.totalAllocs, before.totalAllocs + 20);
}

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
    ASSERT_EQ(info.num_params, 3);
    const int types[] = {F0R_PARAM_STRING, F0R_PARAM_DOUBLE, F0R_PARAM_DOUBLE};
    const char* names[] = {"show", "rate", "aspect"};
    for (int i = 0; i < 3; ++i) {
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
        double rate, aspect;
    };
    auto values = [instance]() {
        f0r_param_string show = nullptr;
        double rate = 0, aspect = 0;
        f0r_get_param_value(instance, &show, 0);
        f0r_get_param_value(instance, &rate, 1);
        f0r_get_param_value(instance, &aspect, 2);
        return Values{show ? show : "(null)", rate, aspect};
    };
    Values defaults = values();
    EXPECT_EQ(defaults.show, "");
    EXPECT_DOUBLE_EQ(defaults.rate, 29.97);
    EXPECT_DOUBLE_EQ(defaults.aspect, 0.75);

    char path[] = "some.qvs";
    f0r_param_string value = path;
    double newRate = 25, newAspect = 0.5625;
    f0r_set_param_value(instance, &value, 0);
    path[0] = 'X';  // the filter keeps its own copy
    f0r_set_param_value(instance, &newRate, 1);
    f0r_set_param_value(instance, &newAspect, 2);
    Values set = values();
    EXPECT_EQ(set.show, "some.qvs");
    EXPECT_DOUBLE_EQ(set.rate, 25);
    EXPECT_DOUBLE_EQ(set.aspect, 0.5625);
    f0r_destruct(instance);
    f0r_deinit();
}

}  // namespace
