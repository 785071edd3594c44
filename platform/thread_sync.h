// A lock, and a condition that threads handing work to each other sleep
// on. On Windows the system's slim lock and condition variable: they wait
// within the process, where the standard library's (over its POSIX-thread
// layer) waits on kernel objects, several times slower to wake (under
// Wine, a round trip through the server). Elsewhere the standard ones.
// Both forms are used as std::mutex and std::condition_variable are, with
// std::lock_guard and std::unique_lock.
#pragma once

#include <condition_variable>
#include <mutex>

#if defined(_WIN32)

class QvLock {
public:
    QvLock() = default;
    QvLock(const QvLock&) = delete;
    QvLock& operator=(const QvLock&) = delete;
    void lock();
    void unlock();

private:
    friend class QvCondition;
    void* state_ = nullptr;  // the system's lock: one pointer, zero when free
};

class QvCondition {
public:
    QvCondition() = default;
    QvCondition(const QvCondition&) = delete;
    QvCondition& operator=(const QvCondition&) = delete;
    // Sleeps, the lock given up meanwhile, until `ready` holds.
    template <typename Ready>
    void wait(std::unique_lock<QvLock>& held, Ready ready) {
        while (!ready()) sleep(*held.mutex());
    }
    void notify_one();
    void notify_all();

private:
    void sleep(QvLock& held);
    void* state_ = nullptr;  // the system's condition variable: one pointer
};

#else

typedef std::mutex QvLock;
typedef std::condition_variable QvCondition;

#endif
