#include "host/render/lane_plan.h"

#include "imaging/band_workers.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

LanePlan PlanLanes(int cores, int threadsSetting) {
    cores = std::max(cores, 1);
    LanePlan plan;
    if (threadsSetting > 0) {
        plan.threads = std::min(threadsSetting, static_cast<int>(MaxBandThreads));
        plan.lanes = std::min(std::max(cores / plan.threads, 1), MaxLanes);
        return plan;
    }
    plan.lanes = std::min(cores, MaxLanes);
    plan.threads = std::min(std::max(cores / plan.lanes, 1), static_cast<int>(MaxBandThreads));
    return plan;
}

int UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
#endif
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}
