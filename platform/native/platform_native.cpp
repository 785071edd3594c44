// Native stand-ins for the core's operating-system services.
#include "platform/platform.h"

#include "base/no_number.h"

#include "base/geometry.h"
#include "resources/placeholder_art.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {
PlatformMessageHook messageHook = nullptr;
uint32_t beeps = 0;
const int32_t kPlaceholderId = 133;
}  // namespace

void PlatformSetMessageHook(PlatformMessageHook hook) { messageHook = hook; }

uint32_t PlatformBeepCount() { return beeps; }

void PlatformMessageBox(const char* text, int32_t number) {
    if (messageHook) messageHook(text, number);
    // The hook has already had the bare text and number; only the stderr line is formatted. "Disk
    // full" with 5 prints as "Disk full  [ 5 ]", and NoNumber drops the bracket.
    if (number != NoNumber)
        std::fprintf(stderr, "%s  [ %ld ]\n", text, static_cast<long>(number));
    else
        std::fprintf(stderr, "%s\n", text);
}

void PlatformSetCursor(CursorShape) {}

void PlatformBeep() { beeps++; }

int32_t PlatformUsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors in the affinity mask, so a process narrowed to 2 of 8 gets 2. If the
    // call fails, as it does when the kernel's mask is larger than cpu_set_t, the machine-wide
    // count below is used.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may answer 0 when the count is unknown.
    return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

uint32_t PlatformTickCount() {
    using namespace std::chrono;
    // A steady clock, so setting the system time cannot make it jump. The cut to 32 bits wraps
    // after about 49.7 days; an unsigned difference of two readings stays right across one wrap.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The native build behaves like the older systems: no registry, a Windows folder.
int32_t PlatformWindowsMajorVersion() { return 5; }

bool PlatformWindowsDirectory(char* dest, int32_t capacity) {
    // Two bytes are exactly "." and its terminator.
    if (dest == nullptr || capacity < 2) return false;
    std::snprintf(dest, capacity, "%s", ".");
    return true;
}

bool PlatformReadMachineRegistry(const char*, const char*, char* dest, int32_t capacity) {
    if (dest && capacity > 0) dest[0] = '\0';
    return false;
}

bool PlatformLoadMonoBitmap(int32_t resourceId, MonoBitmap& bitmap) {
    // Cleared first, so a refused id leaves a null handle that PlatformReleaseMonoBitmap accepts.
    bitmap = MonoBitmap{0, 0, 0, nullptr, nullptr};
    if (resourceId != kPlaceholderId) return false;
    uint8_t* bits = new uint8_t[PlaceholderRowBytes * PlaceholderHeight];
    DrawPlaceholderArt(bits);
    bitmap.width = PlaceholderWidth;
    bitmap.height = PlaceholderHeight;
    bitmap.rowBytes = PlaceholderRowBytes;
    bitmap.bits = bits;
    // bits and handle are the same allocation: bits is the read-only view, handle is what the
    // release deletes.
    bitmap.handle = bits;
    return true;
}

void PlatformReleaseMonoBitmap(MonoBitmap& bitmap) {
    delete[] static_cast<uint8_t*>(bitmap.handle);
    bitmap = MonoBitmap{0, 0, 0, nullptr, nullptr};
}

// Nothing to draw on natively; report the rows a display would have taken.
int32_t PlatformBlit(const Rect& dest, const Rect&, DeviceContext, const void*, const void*) {
    // A rectangle with top 110 and bottom 10 reports 100 rows, as one from 10 to 110 does.
    int32_t h = dest.bottom - dest.top;
    return h < 0 ? -h : h;
}

void* PlatformLoadLibrary(const char* name) {
    if (name == nullptr) return nullptr;
    // A Windows library name maps to the native build's shared object beside it.
    char path[512];
    const char* dot = std::strrchr(name, '.');
    // The last dot ends the stem: "BrindlecotJpeg.dll" has a 14-character stem and becomes
    // "libBrindlecotJpeg.so". Without a dot the whole name is the stem.
    size_t stem = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    // With "lib", ".so" and the terminator, 400 characters need 407 bytes of path's 512.
    if (stem > 400) return nullptr;
    std::snprintf(path, sizeof path, "lib%.*s.so", static_cast<int>(stem), name);
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call;
    // RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library) return library;
    // Sanitizers intercept dlopen, which then no longer sees the program's
    // RUNPATH: look beside the program, where the build puts the library.
    char program[512];
    // readlink writes no terminator, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n <= 0) return nullptr;
    program[n] = '\0';
    char* slash = std::strrchr(program, '/');
    if (slash == nullptr) return nullptr;
    *slash = '\0';
    char beside[1024];
    std::snprintf(beside, sizeof beside, "%s/%s", program, path);
    return dlopen(beside, RTLD_NOW | RTLD_LOCAL);
}

void* PlatformLibrarySymbol(void* library, const char* name) {
    // On Linux a null handle is RTLD_DEFAULT, which would search the whole program instead of
    // failing.
    return library ? dlsym(library, name) : nullptr;
}

void PlatformFreeLibrary(void* library) {
    if (library) dlclose(library);
}

bool PlatformReplaceFile(const char* source, const char* target) {
    return std::rename(source, target) == 0;
}

bool PlatformFlushToDisk(std::FILE* file) {
    // The order matters: fflush hands the stdio buffer to the kernel, and fsync can write only
    // what the kernel already has.
    return file != nullptr && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

char PlatformPathSeparator() { return '/'; }
