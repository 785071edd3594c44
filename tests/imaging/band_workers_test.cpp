/*
 * Runs counted bands through the worker pool at each thread count and checks that every band is
 * visited exactly once, and that threads other than the caller take part. The pool is shared by
 * the whole process, so each test stops it at its end.
 */
#include "imaging/band_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The vectors are sized once, at construction, because atomics cannot be moved. Each band writes
// only its own element of `by`, so that needs no lock.
struct Tally {
    std::vector<std::atomic<int32_t>> visits;
    std::vector<std::thread::id> by;
    bool slow = false;  // long enough that the workers, not only the caller, take bands
    explicit Tally(int32_t bands) : visits(bands), by(bands) {}
};

void Visit(void* context, int32_t band) {
    Tally& t = *static_cast<Tally*>(context);
    t.visits[band].fetch_add(1);
    t.by[band] = std::this_thread::get_id();
    if (t.slow) std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

TEST(BandWorkers, EveryBandRunsOnceForEveryThreadCount) {
    for (int32_t threads = 1; threads <= MaxBandThreads; ++threads) {
        ASSERT_TRUE(StartBandWorkers(threads));
        ASSERT_EQ(BandThreads(), threads);
        for (int32_t bands : {0, 1, 2, 7, 24}) {
            for (int32_t round = 0; round < 3; ++round) {
                Tally tally(bands);
                // One round per thread count above 1 sleeps in each band; without the sleep the
                // caller could finish all 24 before a worker wakes.
                tally.slow = threads > 1 && bands == 24 && round == 0;
                RunBands(Visit, &tally, bands);
                for (int32_t b = 0; b < bands; ++b)
                    ASSERT_EQ(tally.visits[b].load(), 1) << threads << " " << bands << " " << b;
                if (tally.slow) {
                    int32_t others = 0;
                    for (const std::thread::id& id : tally.by)
                        others += id != std::this_thread::get_id();
                    EXPECT_GT(others, 0) << threads;
                }
            }
        }
    }
    StopBandWorkers();
    EXPECT_EQ(BandThreads(), 1);
}

TEST(BandWorkers, CountsAreClampedAndStopIsRepeatable) {
    EXPECT_TRUE(StartBandWorkers(0));
    EXPECT_EQ(BandThreads(), 1);
    EXPECT_TRUE(StartBandWorkers(50));
    EXPECT_EQ(BandThreads(), MaxBandThreads);
    EXPECT_TRUE(StartBandWorkers(MaxBandThreads));
    EXPECT_EQ(BandThreads(), MaxBandThreads);
    StopBandWorkers();
    StopBandWorkers();
    EXPECT_EQ(BandThreads(), 1);
    Tally tally(5);
    // With the workers stopped, the bands must still all run.
    RunBands(Visit, &tally, 5);
    for (int32_t b = 0; b < 5; ++b) EXPECT_EQ(tally.visits[b].load(), 1);
}

}  // namespace
