/*
 * Tells which host is calling from the object file that holds its code. ConventionOfCaller finds
 * that file with dladdr, and ConventionOfObject judges it by its name alone; FrameRowBytes turns
 * the resulting alignment into a row length. A caller not recognised gets the defaults of
 * HostConvention, frei0r's own rules.
 */
#include "host/frei0r/host_convention.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The major version in "libavfilter.so.8" or "libavfilter.so.8.44.100".
int SharedObjectMajor(const char* name) {
    const char* so = std::strstr(name, ".so.");
    if (so == nullptr) return 0;
    // Skips ".so." and stops at the next dot, so "libavfilter.so.8.44.100" gives 8.
    const long major = std::strtol(so + 4, nullptr, 10);
    return major > 0 && major < 1000 ? static_cast<int>(major) : 0;
}

// The libavfilter whose row layout the tests check.
const int CheckedAvfilterMajor = 8;
const uint32_t AvfilterRowAlignment = 16;

}  // namespace

HostConvention ConventionOfObject(const char* path) {
    HostConvention convention;
    if (path == nullptr) return convention;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const bool library = StartsWith(name, "libavfilter");
    if (!library && !StartsWith(name, "ffmpeg")) return convention;
    convention.unit = HostTimeUnit::Milliseconds;
    convention.rowAlignment = AvfilterRowAlignment;
    // An ffmpeg program's name gives no library version: its major stays 0 and layoutKnown becomes
    // false.
    convention.avfilterMajor = library ? SharedObjectMajor(name) : 0;
    convention.layoutKnown = convention.avfilterMajor == CheckedAvfilterMajor;
    return convention;
}

HostConvention ConventionOfCaller(const void* caller) {
    Dl_info info;
    if (caller == nullptr || dladdr(caller, &info) == 0) return HostConvention();
    return ConventionOfObject(info.dli_fname);
}

size_t FrameRowBytes(uint32_t width, const HostConvention& convention) {
    const uint64_t alignment = convention.rowAlignment > 0 ? convention.rowAlignment : 1;
    // Rounds the width up: 1918 pixels at an alignment of 16 become 1920, a row of 7680 bytes.
    const uint64_t pixels = (uint64_t(width) + alignment - 1) / alignment * alignment;
    if (pixels > SIZE_MAX / 4) return 0;
    return static_cast<size_t>(pixels * 4);
}
