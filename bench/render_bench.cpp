// RenderFrame of an empty show through the built plug-in and the stand-in
// host, against the floor of any render: copying the frame in and out.
#include "host/avx/avx_host.h"
#include "tests/plugin/host_frame.h"

#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

const int32_t FrameWidth = 720, FrameHeight = 486;
const size_t FrameBytes = size_t(FrameWidth) * FrameHeight * 4;


// Two copies of the frame, the least any render into a separate output does.
void copyTwice(std::vector<uint8_t>& a, std::vector<uint8_t>& b, std::vector<uint8_t>& c) {
    // The second copy reads what the first wrote, and the clobber keeps the compiler from dropping
    // either.
    std::memcpy(b.data(), a.data(), FrameBytes);
    std::memcpy(c.data(), b.data(), FrameBytes);
    benchmark::ClobberMemory();
}

// Takes the median of 101 timings, so a few interrupted runs hardly move the result.
double medianTwoCopiesNs() {
    std::vector<uint8_t> a(FrameBytes, 1), b(FrameBytes), c(FrameBytes);
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        auto start = std::chrono::steady_clock::now();
        copyTwice(a, b, c);
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    // Only the element at index 50 needs its sorted place; the rest stay partly ordered.
    std::nth_element(times.begin(), times.begin() + 50, times.end());
    return times[50];
}

void BM_TwoFrameCopies(benchmark::State& state) {
    std::vector<uint8_t> a(FrameBytes, 1), b(FrameBytes), c(FrameBytes);
    for (auto _ : state) copyTwice(a, b, c);
    // An inverted rate: 2000 iterations in one second make 2 per second, which inverts to 0.5 ms
    // per frame.
    state.counters["ms_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1e-3,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoFrameCopies)->UseRealTime()->Unit(benchmark::kMillisecond);

// Loads the plug-in, starts it, then makes a model and an instance; teardown runs in reverse, with
// the module freed last because the calls before it run its code.
void BM_RenderFrameEmptyShow(benchmark::State& state) {
    HMODULE module = LoadLibraryA("Quorvantile.avx");
    if (!module) {
        state.SkipWithError("Quorvantile.avx cannot be loaded");
        return;
    }
    auto startUp = reinterpret_cast<int32_t (*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, "avxStartUp_v1")));
    auto shutDown = reinterpret_cast<void (*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, "avxShutDown_v1")));
    auto newModel = reinterpret_cast<avxModel_v1* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(module, "avxNewModel_v1")));
    startUp();
    avxModel_v1* model = newModel();
    avxInstance_v1* instance = model->NewInstance();
    {
        // The inner block ends the frames' lives before the instance is deleted.
        HostFrame in(FrameWidth, FrameHeight, 1), out(FrameWidth, FrameHeight, 2);
        avxHostSetImages(instance, in.image, out.image);
        avxHostCallFacts facts = {1, 0, 0, 29.97, 300, 0};
        avxHostSetCallFacts(instance, &facts);
        // The bounds are inclusive: the last column is 719 and the last row 485.
        const avxBounds bounds = {0, 0, FrameWidth - 1, FrameHeight - 1};
        instance->RenderFrame(&bounds);  // the output raster is created once
        // Measured just before the render loop, so both halves of the ratio come from the same run
        // on the same machine.
        const double copiesNs = medianTwoCopiesNs();
        double totalNs = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            instance->RenderFrame(&bounds);
            benchmark::ClobberMemory();
            // Summed by hand because the ratio needs the total here, inside the function.
            totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        // Plain averages, not rates: 1000 frames in 500,000,000 ns give 0.5 ms each, and with two
        // copies taking 250,000 ns the ratio is 2.
        state.counters["ms_per_frame"] = totalNs / state.iterations() * 1e-6;
        state.counters["ratio_to_two_copies"] = totalNs / state.iterations() / copiesNs;
    }
    model->DeleteInstance(instance);
    model->Destroy(avxFreeObject);
    shutDown();
    FreeLibrary(module);
}
BENCHMARK(BM_RenderFrameEmptyShow)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
