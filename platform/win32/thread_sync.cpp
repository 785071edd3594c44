/*
 * Builds an exclusive lock and a condition on the Windows slim primitives, each living in place in
 * a pointer-sized member that is viewed as the system type.
 */
#include "platform/thread_sync.h"

#include <windows.h>

static_assert(sizeof(SRWLOCK) == sizeof(void*), "the lock is one pointer");
static_assert(sizeof(CONDITION_VARIABLE) == sizeof(void*), "the condition is one pointer");

namespace {

PSRWLOCK SystemLock(void*& state) { return reinterpret_cast<PSRWLOCK>(&state); }

PCONDITION_VARIABLE SystemCondition(void*& state) {
    return reinterpret_cast<PCONDITION_VARIABLE>(&state);
}

}  // namespace

void QvLock::lock() { AcquireSRWLockExclusive(SystemLock(state_)); }

void QvLock::unlock() { ReleaseSRWLockExclusive(SystemLock(state_)); }

void QvCondition::sleep(QvLock& held) {
    // The caller must hold the lock: it is released during the sleep and held again on return.
    // Wake-ups can be spurious, so the awaited state must be rechecked.
    SleepConditionVariableSRW(SystemCondition(state_), SystemLock(held.state_), INFINITE, 0);
}

void QvCondition::notify_one() { WakeConditionVariable(SystemCondition(state_)); }

void QvCondition::notify_all() { WakeAllConditionVariable(SystemCondition(state_)); }
