/*
 * Splits the cores between lanes and threads per frame, counting fewer than one core as one.
 */
#include "host/render/lane_plan.h"

#include "imaging/band_workers.h"

#include <algorithm>

LanePlan PlanLanes(int cores, int threadsSetting) {
    cores = std::max(cores, 1);
    LanePlan plan;
    if (threadsSetting > 0) {
        plan.threads = std::min(threadsSetting, static_cast<int>(MaxBandThreads));
        plan.lanes = std::min(std::max(cores / plan.threads, 1), MaxLanes);
        return plan;
    }
    plan.lanes = std::min(cores, MaxLanes);
    // 20 cores give 8 lanes, and 20 / 8 leaves 2 threads each.
    plan.threads = std::min(std::max(cores / plan.lanes, 1), static_cast<int>(MaxBandThreads));
    return plan;
}

