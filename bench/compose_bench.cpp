// Speed of the compositor and the frame renderer, in nanoseconds per
// covered target pixel and milliseconds per frame.
#include "bench/plain_kernel.h"
#include "imaging/band_workers.h"
#include "imaging/compositor.h"
#include "imaging/sampling_isa.h"
#include "show/frame_renderer.h"
#include "show/interpolation.h"
#include "show/show.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

const char* const FormNames[] = {"plain", "sse2", "avx", "avx2", "avx512"};

// The drawing form: QV_SAMPLING_FORM (plain, sse2, avx, avx2, avx512) limits
// it as in the tests, the widest the processor allows when unset. Both are
// stated with the run's context, as is whether the processor has AVX-512.
const bool formChosen = [] {
    const SamplingForm widest = WidestSamplingForm();
    const char* wanted = std::getenv("QV_SAMPLING_FORM");
    if (wanted && *wanted)
        for (int32_t i = 0; i <= SamplingAvx512; ++i)
            if (std::strcmp(wanted, FormNames[i]) == 0) LimitSamplingForm(static_cast<SamplingForm>(i));
    benchmark::AddCustomContext("widest_form", FormNames[widest]);
    benchmark::AddCustomContext("form", FormNames[CurrentSamplingForm()]);
    return true;
}();

void fillNoise(Raster& r, uint32_t seed, bool opaque) {
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < r.Height(); ++y) {
        uint8_t* row = r.Row(y);
        for (int32_t x = 0; x < r.Width(); ++x) {
            row[4 * x + 0] = static_cast<uint8_t>(rng());
            row[4 * x + 1] = static_cast<uint8_t>(rng());
            row[4 * x + 2] = static_cast<uint8_t>(rng());
            row[4 * x + 3] = opaque ? 255 : 0;
        }
    }
}

KeyFrame placed(float x, float y, float w, float h, float rotation, float amount) {
    KeyFrame k;
    std::memset(&k, 0, sizeof k);
    k.centreX = x, k.centreY = y, k.width = w, k.height = h;
    k.rotation = rotation, k.amount = amount;
    return k;
}

struct Coverage {
    int64_t drawn = 0;  // pixels the picture changes
    int64_t box = 0;    // pixels of the rectangle around them, the walk's extent
};

// Target pixels the picture covers: those whose transparent alpha a normal
// draw turns opaque, and the rectangle around them.
Coverage coveredPixels(const Raster& picture, const KeyFrame& state) {
    Raster target(720, 486, 32);
    std::memset(target.Pixels(), 0, static_cast<size_t>(target.RowBytes()) * target.Height());
    ComposePicture(picture, target, placed(state.centreX, state.centreY, state.width,
                                           state.height, state.rotation, 0),
                   BrushNormal, 0, FieldWholeFrame, 720, 486);
    Coverage c;
    int32_t left = target.Width(), right = -1, bottom = target.Height(), top = -1;
    for (int32_t y = 0; y < target.Height(); ++y)
        for (int32_t x = 0; x < target.Width(); ++x)
            if (target.Row(y)[4 * x + 3] == 255) {
                c.drawn++;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
    if (right >= left) c.box = int64_t(right - left + 1) * (top - bottom + 1);
    return c;
}

benchmark::Counter nanosecondsPer(benchmark::State& state, int64_t pixels) {
    return benchmark::Counter(
        static_cast<double>(pixels) * static_cast<double>(state.iterations()) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void perPixel(benchmark::State& state, const Coverage& c) {
    state.counters["ns_per_px"] = nanosecondsPer(state, c.drawn);
    state.counters["ns_per_box_px"] = nanosecondsPer(state, c.box);
}

void perFrame(benchmark::State& state) {
    state.counters["ms_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1e-3,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A 200 x 150 picture turned by 15 degrees into a 720 x 486 frame, on a stage
// of the frame's size; range(0) is the brush, range(1) the amount.
void BM_ComposePicture(benchmark::State& state) {
    Raster picture(200, 150, 32), target(720, 486, 32);
    fillNoise(picture, 2, true);
    fillNoise(target, 3, true);
    const KeyFrame where = placed(360, 243, 200, 150, 15, static_cast<float>(state.range(1)));
    const Coverage covered = coveredPixels(picture, where);
    const int32_t brush = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        ComposePicture(picture, target, where, brush, 0x3080F0, FieldWholeFrame, 720, 486);
        benchmark::DoNotOptimize(target.Pixels());
        benchmark::ClobberMemory();
    }
    perPixel(state, covered);
}
BENCHMARK(BM_ComposePicture)
    ->ArgNames({"brush", "amount"})
    ->Args({BrushNormal, 0})
    ->Args({BrushNormal, 50})
    ->Args({BrushBlur, 25})
    ->Args({BrushBlur, 50})
    ->Args({BrushBlur, 75})
    ->Args({BrushBlur, 100})
    ->Args({BrushPixelate, 50})
    ->Args({BrushDarken, 50})
    ->Args({BrushLighten, 50})
    ->Args({BrushTint, 50})
    ->Args({BrushNoColour, 50})
    ->UseRealTime();

// The normal brush's one picture in each vector form; range(0) is the form
// (0 plain, 1 SSE2, 2 AVX, 3 AVX2, 4 AVX-512), skipped where the processor lacks it.
void BM_ComposePictureForm(benchmark::State& state) {
    const SamplingForm form = static_cast<SamplingForm>(state.range(0));
    if (LimitSamplingForm(form) != form) {
        state.SkipWithError("form not available on this processor");
        LimitSamplingForm(WidestSamplingForm());
        return;
    }
    Raster picture(200, 150, 32), target(720, 486, 32);
    fillNoise(picture, 2, true);
    fillNoise(target, 3, true);
    const KeyFrame where = placed(360, 243, 200, 150, 15, 0);
    const Coverage covered = coveredPixels(picture, where);
    for (auto _ : state) {
        ComposePicture(picture, target, where, BrushNormal, 0, FieldWholeFrame, 720, 486);
        benchmark::DoNotOptimize(target.Pixels());
        benchmark::ClobberMemory();
    }
    perPixel(state, covered);
    LimitSamplingForm(WidestSamplingForm());
}
BENCHMARK(BM_ComposePictureForm)->ArgName("form")->DenseRange(0, 4)->UseRealTime();

// A show of `count` pictures of pw x ph, scattered and turned, normal brush.
std::unique_ptr<Show> scatteredShow(int32_t count, int32_t pw, int32_t ph, int32_t frameWidth,
                                    int32_t frameHeight) {
    auto show = std::make_unique<Show>();
    show->aspect = static_cast<float>(frameHeight) / frameWidth;
    show->stageRaster.Create(StageWidthForAspect(show->aspect), 480, 32);
    const float sw = static_cast<float>(show->stageRaster.Width());
    const float scale = sw / frameWidth;
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> across(0, sw), down(0, 480), turn(-180, 180);
    for (int32_t slot = 0; slot < count; ++slot) {
        show->pictureImages[slot].Create(pw, ph, 32);
        fillNoise(show->pictureImages[slot], 100 + slot, true);
        KeyFrame& k = show->keys[slot][0];
        k = placed(across(rng), down(rng), pw * scale, ph * scale, turn(rng), 0);
        show->keyCounts[slot] = 1;
    }
    show->pictureCount = count;
    show->backgroundRaster.Create(frameWidth, frameHeight, 32);
    fillNoise(show->backgroundRaster, 7, true);
    return show;
}

// Frames of `show` into a w x h target, shared by `threads` threads (by
// default range(0)); frames 0 .. frames - 1 in turn.
void composeFrames(benchmark::State& state, Show& show, int32_t w, int32_t h, int32_t frames,
                   int32_t threads = 0) {
    fetchHostFrame = nullptr;
    if (!StartBandWorkers(threads > 0 ? threads : static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("threads could not be started");
        return;
    }
    Raster target(w, h, 32);
    int32_t frame = 0;
    for (auto _ : state) {
        ComposeFrame(show, frame, FieldTypeFrame, 1, target);
        frame = (frame + 1) % frames;
        benchmark::DoNotOptimize(target.Pixels());
        benchmark::ClobberMemory();
    }
    StopBandWorkers();
    perFrame(state);
}

void BM_ComposeFrameSD(benchmark::State& state) {
    auto show = scatteredShow(30, 200, 150, 720, 486);
    composeFrames(state, *show, 720, 486, 1);
}
BENCHMARK(BM_ComposeFrameSD)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ComposeFrameHD(benchmark::State& state) {
    auto show = scatteredShow(10, 480, 270, 1920, 1080);
    composeFrames(state, *show, 1920, 1080, 1);
}
BENCHMARK(BM_ComposeFrameHD)->ArgName("threads")->Arg(1)->Arg(4)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The same HD pictures through ComposePicture alone, one thread: what the
// frame renderer's own work adds is the difference.
void BM_ComposePicturesHD(benchmark::State& state) {
    auto show = scatteredShow(10, 480, 270, 1920, 1080);
    Raster target(1920, 1080, 32);
    KeyFrame states[10];
    for (int32_t slot = 0; slot < 10; ++slot) EvaluatePicture(*show, states[slot], slot, 0, 0);
    const int32_t sw = show->stageRaster.Width(), sh = show->stageRaster.Height();
    for (auto _ : state) {
        for (int32_t slot = 9; slot >= 0; --slot)
            ComposePicture(show->pictureImages[slot], target, states[slot], BrushNormal, 0,
                           FieldWholeFrame, sw, sh);
        benchmark::DoNotOptimize(target.Pixels());
        benchmark::ClobberMemory();
    }
    perFrame(state);
}
BENCHMARK(BM_ComposePicturesHD)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ComposeFrame4K(benchmark::State& state) {
    auto show = scatteredShow(10, 960, 540, 3840, 2160);
    composeFrames(state, *show, 3840, 2160, 1);
}
BENCHMARK(BM_ComposeFrame4K)->ArgName("threads")->Arg(1)->Arg(4)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The peers' animation: 30 pictures of 200 x 150 at 80 % opacity over a
// 720 x 486 frame, on a stage of the frame's size, each moving on a straight
// line and turning at its own rate over 300 frames. The same work as the
// peers' overlay and rotate graph, so the figures compare.
const int32_t AnimationFrames = 300;

std::unique_ptr<Show> peersAnimation() {
    auto show = std::make_unique<Show>();
    show->stageRaster.Create(720, 486, 32);
    show->backgroundRaster.Create(720, 486, 32);
    fillNoise(show->backgroundRaster, 7, true);
    for (int32_t slot = 0; slot < 30; ++slot) {
        show->pictureImages[slot].Create(200, 150, 32);
        fillNoise(show->pictureImages[slot], 100 + slot, true);
        const float column = static_cast<float>(slot % 6), row = static_cast<float>(slot / 6);
        KeyFrame& from = show->keys[slot][0];
        from = placed(60 + 120 * column, 48 + 97 * row, 200, 150, 12.0f * slot, 20);
        from.easeCode = EaseNone;
        KeyFrame& to = show->keys[slot][1];
        to = placed(660 - 120 * column, 438 - 97 * row, 200, 150, 12.0f * slot + 360 + 30 * row, 20);
        to.easeCode = EaseNone;
        to.time = AnimationFrames;
        show->keyCounts[slot] = 2;
    }
    show->pictureCount = 30;
    return show;
}

// Target pixels drawn per frame of the animation, each picture's counted on
// its own, on average over every tenth frame.
double drawnPerFrame(const Show& show) {
    const int32_t every = 10;
    int64_t drawn = 0;
    for (int32_t frame = 0; frame < AnimationFrames; frame += every)
        for (int32_t slot = 0; slot < show.pictureCount; ++slot) {
            KeyFrame state;
            EvaluatePicture(show, state, slot, frame, 0);
            drawn += coveredPixels(show.pictureImages[slot], state).drawn;
        }
    return static_cast<double>(drawn) * every / AnimationFrames;
}

void BM_PeersAnimation(benchmark::State& state) {
    auto show = peersAnimation();
    static const double drawn = drawnPerFrame(*show);
    composeFrames(state, *show, 720, 486, AnimationFrames);
    state.counters["ns_per_px"] = nanosecondsPer(state, static_cast<int64_t>(drawn));
}
BENCHMARK(BM_PeersAnimation)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The peers' animation on one thread in each vector form; range(0) is the
// form, skipped where the processor lacks it.
void BM_PeersAnimationForm(benchmark::State& state) {
    const SamplingForm form = static_cast<SamplingForm>(state.range(0));
    const SamplingForm before = CurrentSamplingForm();
    if (LimitSamplingForm(form) != form) {
        state.SkipWithError("form not available on this processor");
        LimitSamplingForm(before);
        return;
    }
    auto show = peersAnimation();
    static const double drawn = drawnPerFrame(*show);
    composeFrames(state, *show, 720, 486, AnimationFrames, 1);
    state.counters["ns_per_px"] = nanosecondsPer(state, static_cast<int64_t>(drawn));
    LimitSamplingForm(before);
}
BENCHMARK(BM_PeersAnimationForm)->ArgName("form")->DenseRange(1, 4)
    ->UseRealTime()->Unit(benchmark::kMillisecond);

// The plain kernel's frames of the same animation, one thread: the
// reference the other figures of the run are set beside.
void BM_PlainKernel(benchmark::State& state) {
    auto show = peersAnimation();
    Raster target(720, 486, 32);
    fillNoise(target, 3, true);
    std::vector<KeyFrame> states(static_cast<size_t>(AnimationFrames) * 30);
    for (int32_t frame = 0; frame < AnimationFrames; ++frame)
        for (int32_t slot = 0; slot < 30; ++slot)
            EvaluatePicture(*show, states[static_cast<size_t>(frame) * 30 + slot], slot, frame, 0);
    int32_t frame = 0;
    for (auto _ : state) {
        for (int32_t slot = 29; slot >= 0; --slot)
            DrawPlainKernel(show->pictureImages[slot], target,
                            states[static_cast<size_t>(frame) * 30 + slot]);
        frame = (frame + 1) % AnimationFrames;
        benchmark::DoNotOptimize(target.Pixels());
        benchmark::ClobberMemory();
    }
    perFrame(state);
}
BENCHMARK(BM_PlainKernel)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
