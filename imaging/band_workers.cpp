#include "imaging/band_workers.h"

#include "platform/thread_sync.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

struct BandPool {
    QvLock mutex;
    QvCondition wake, finished;
    std::vector<std::thread> threads;
    // The current job, set under the mutex with its generation.
    BandJob job = nullptr;
    void* context = nullptr;
    int32_t bands = 0;
    uint32_t generation = 0;
    bool stopping = false;
    // The generation once the job is set, read without the mutex by workers
    // that have not gone to sleep yet.
    std::atomic<uint32_t> published{0};
    // The job's generation in the high half, the next band in the low one: a
    // worker late for a job it never started cannot take a band of another.
    std::atomic<uint64_t> ticket{0};
    std::atomic<int32_t> completed{0};
};

namespace {

// Waking a sleeping thread takes tens of microseconds or more (far more in
// a virtual machine), a good part of a frame's work for each of several
// threads. A worker that finished its bands watches for the next job for a
// while, and the caller watches for the last bands to finish, before
// sleeping: frames come one after another while a show renders.
const auto WatchFor = std::chrono::microseconds(300);

template <typename Ready>
bool Watch(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + WatchFor;
    for (int32_t spin = 0;; ++spin) {
        if (ready()) return true;
        if (spin % 64 == 63 && std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
}

// Created at start-up and deleted at shut-down, not a static object: its
// threads must be joined before anything destroys it.
BandPool* processPool = nullptr;

void TakeBands(BandPool& p, uint32_t generation, BandJob job, void* context, int32_t bands) {
    for (;;) {
        uint64_t t = p.ticket.load();
        do {
            if (static_cast<uint32_t>(t >> 32) != generation ||
                static_cast<int32_t>(t & 0xFFFFFFFFu) >= bands)
                return;
        } while (!p.ticket.compare_exchange_weak(t, t + 1));
        job(context, static_cast<int32_t>(t & 0xFFFFFFFFu));
        if (p.completed.fetch_add(1) + 1 == bands) {
            std::lock_guard<QvLock> lock(p.mutex);
            p.finished.notify_all();
        }
    }
}

void WorkerMain(BandPool* p) {
    uint32_t seen = 0;
    std::unique_lock<QvLock> lock(p->mutex);
    for (;;) {
        if (p->generation == seen && !p->stopping) {
            lock.unlock();
            Watch([&] { return p->published.load() != seen; });
            lock.lock();
        }
        p->wake.wait(lock, [&] { return p->stopping || p->generation != seen; });
        if (p->stopping) return;
        seen = p->generation;
        const BandJob job = p->job;
        void* const context = p->context;
        const int32_t bands = p->bands;
        lock.unlock();
        TakeBands(*p, seen, job, context, bands);
        lock.lock();
    }
}

}  // namespace

BandPool* CreateBandPool(int32_t threads, bool& started) {
    threads = std::min(std::max(threads, 1), MaxBandThreads);
    started = true;
    if (threads == 1) return nullptr;
    BandPool* pool = new (std::nothrow) BandPool;
    if (!pool) {
        started = false;
        return nullptr;
    }
    // std::thread reports a thread it cannot start only by throwing: the
    // one place where an exception is turned into a result here.
    try {
        pool->threads.reserve(static_cast<size_t>(threads - 1));
        for (int32_t i = 1; i < threads; ++i) pool->threads.emplace_back(WorkerMain, pool);
    } catch (...) {
        started = false;
    }
    if (pool->threads.empty()) {
        delete pool;
        return nullptr;
    }
    return pool;
}

void DestroyBandPool(BandPool* pool) {
    if (!pool) return;
    {
        std::lock_guard<QvLock> lock(pool->mutex);
        pool->stopping = true;
    }
    pool->wake.notify_all();
    for (std::thread& t : pool->threads) t.join();
    delete pool;
}

int32_t PoolThreads(const BandPool* pool) {
    return pool ? 1 + static_cast<int32_t>(pool->threads.size()) : 1;
}

void RunPoolBands(BandPool* pool, BandJob job, void* context, int32_t bands) {
    if (!pool || bands <= 1) {
        for (int32_t band = 0; band < bands; ++band) job(context, band);
        return;
    }
    // The caller waits for the bands, not for the workers: one that is not
    // given a core in time simply takes no band of this job.
    BandPool& p = *pool;
    uint32_t generation;
    {
        std::lock_guard<QvLock> lock(p.mutex);
        p.job = job;
        p.context = context;
        p.bands = bands;
        generation = ++p.generation;
        p.completed.store(0);
        p.ticket.store(static_cast<uint64_t>(generation) << 32);
        p.published.store(generation);
    }
    p.wake.notify_all();
    TakeBands(p, generation, job, context, bands);
    if (Watch([&] { return p.completed.load() == bands; })) return;
    std::unique_lock<QvLock> lock(p.mutex);
    p.finished.wait(lock, [&] { return p.completed.load() == bands; });
}

BandPool* ProcessBandPool() { return processPool; }

bool StartBandWorkers(int32_t threads) {
    threads = std::min(std::max(threads, 1), MaxBandThreads);
    if (threads == BandThreads()) return true;
    StopBandWorkers();
    bool started = true;
    processPool = CreateBandPool(threads, started);
    return started;
}

void StopBandWorkers() {
    DestroyBandPool(processPool);
    processPool = nullptr;
}

int32_t BandThreads() { return PoolThreads(processPool); }

void RunBands(BandJob job, void* context, int32_t bands) { RunPoolBands(processPool, job, context, bands); }
