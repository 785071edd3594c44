#include "imaging/band_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

struct Pool {
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::vector<std::thread> threads;
    BandJob job = nullptr;
    void* context = nullptr;
    int32_t bands = 0;
    std::atomic<int32_t> next{0};
    int32_t busy = 0;  // workers not yet done with the current job
    uint64_t generation = 0;
    bool stopping = false;
};

// Created at start-up and deleted at shut-down, not a static object: its
// threads must be joined before anything destroys it.
Pool* pool = nullptr;

void TakeBands(Pool& p) {
    for (;;) {
        const int32_t band = p.next.fetch_add(1);
        if (band >= p.bands) return;
        p.job(p.context, band);
    }
}

void WorkerMain(Pool* p) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(p->mutex);
    for (;;) {
        p->wake.wait(lock, [&] { return p->stopping || p->generation != seen; });
        if (p->stopping) return;
        seen = p->generation;
        lock.unlock();
        TakeBands(*p);
        lock.lock();
        if (--p->busy == 0) p->finished.notify_one();
    }
}

}  // namespace

bool StartBandWorkers(int32_t threads) {
    threads = std::min(std::max(threads, 1), MaxBandThreads);
    if (threads == BandThreads()) return true;
    StopBandWorkers();
    if (threads == 1) return true;
    pool = new (std::nothrow) Pool;
    if (!pool) return false;
    // std::thread reports a thread it cannot start only by throwing: the
    // one place where an exception is turned into a result here.
    try {
        pool->threads.reserve(static_cast<size_t>(threads - 1));
        for (int32_t i = 1; i < threads; ++i) pool->threads.emplace_back(WorkerMain, pool);
    } catch (...) {
        return false;
    }
    return true;
}

void StopBandWorkers() {
    if (!pool) return;
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        pool->stopping = true;
    }
    pool->wake.notify_all();
    for (std::thread& t : pool->threads) t.join();
    delete pool;
    pool = nullptr;
}

int32_t BandThreads() { return pool ? 1 + static_cast<int32_t>(pool->threads.size()) : 1; }

void RunBands(BandJob job, void* context, int32_t bands) {
    if (!pool || bands <= 1) {
        for (int32_t band = 0; band < bands; ++band) job(context, band);
        return;
    }
    Pool& p = *pool;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.job = job;
        p.context = context;
        p.bands = bands;
        p.next.store(0);
        p.busy = static_cast<int32_t>(p.threads.size());
        ++p.generation;
    }
    p.wake.notify_all();
    TakeBands(p);
    std::unique_lock<std::mutex> lock(p.mutex);
    p.finished.wait(lock, [&] { return p.busy == 0; });
}
