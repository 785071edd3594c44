/*
 * Checks how the usable cores are divided into lanes and threads per lane, from a table of core
 * counts and settings, and that the platform's core count follows the affinity mask. The second
 * test changes the calling thread's mask and has to put it back.
 */
#include "host/render/lane_plan.h"

#include "imaging/band_workers.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(LanePlan, FramesGoToLanesFirstAndTheSettingFixesTheirThreads) {
    struct Case {
        int cores, setting, lanes, threads;
    };
    // The rows fit division rounded down, with at least one lane: 15 cores at setting 4 give 15 /
    // 4 = 3 lanes, and 2 cores still give 1.
    const Case cases[] = {
        {1, 0, 1, 1},   {2, 0, 2, 1},  {4, 0, 4, 1},   {8, 0, 8, 1},  {15, 0, 8, 1},
        {16, 0, 8, 2},  {64, 0, 8, 8}, {0, 0, 1, 1},   {-3, 0, 1, 1},
        // RenderThreads: each frame shared by that many, lanes from the cores left.
        {15, 4, 3, 4},  {2, 4, 1, 4},  {15, 1, 8, 1},  {16, 2, 8, 2}, {15, 99, 1, MaxBandThreads},
        {15, -2, 8, 1},
    };
    for (const Case& c : cases) {
        const LanePlan plan = PlanLanes(c.cores, c.setting);
        EXPECT_EQ(plan.lanes, c.lanes) << c.cores << " cores, setting " << c.setting;
        EXPECT_EQ(plan.threads, c.threads) << c.cores << " cores, setting " << c.setting;
        EXPECT_LE(plan.lanes, MaxLanes);
    }
}

// Under taskset the cores the process may use, not the machine's.
TEST(LanePlan, TheCoresAreThoseOfTheAffinity) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            // Takes the first CPU already allowed, since CPU 0 may lie outside the mask.
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(PlatformUsableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(PlatformUsableCores(), CPU_COUNT(&all));
}

}  // namespace
