// The test programs' entry under Wine. Wine can crash a process that exits
// while another of its threads is still running (the thread's termination
// signal lands inside its own handler), and GoogleTest keeps such a thread:
// one that watches the thread running the tests, to free its thread-local
// values when it ends. So the tests run on a thread of their own; when it has
// ended, its watcher ends too, and the program returns once it is alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

namespace {

struct Arguments {
    int argc;
    char** argv;
};

DWORD WINAPI RunTests(void* parameter) {
    Arguments* arguments = static_cast<Arguments*>(parameter);
    testing::InitGoogleTest(&arguments->argc, arguments->argv);
    return static_cast<DWORD>(RUN_ALL_TESTS());
}

// The process's threads other than the caller, or -1 when they cannot be told.
int OtherThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    int others = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self) ++others;
        entry.dwSize = sizeof entry;
    }
    CloseHandle(snapshot);
    return others;
}

// Threads that outlive the tests (a pool left running, or one of Wine's own
// that a sound or a file dialog started) are waited for a while only: the
// program still ends. A snapshot of the threads costs a good part of a
// millisecond under Wine.
void AwaitOtherThreads() {
    const ULONGLONG until = GetTickCount64() + 200;
    do {
        if (OtherThreads() <= 0) return;
        Sleep(1);
    } while (GetTickCount64() < until);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments{argc, argv};
    // Stack size 0: the program's own, as its main thread has.
    HANDLE tests = CreateThread(nullptr, 0, RunTests, &arguments, 0, nullptr);
    if (!tests) return static_cast<int>(RunTests(&arguments));
    WaitForSingleObject(tests, INFINITE);
    DWORD result = 1;
    if (!GetExitCodeThread(tests, &result)) result = 1;
    CloseHandle(tests);
    AwaitOtherThreads();
    return static_cast<int>(result);
}
