// The one place where the code speaks to a particular compiler: GCC (both
// builds) and the vendor's compiler on Windows. Everything else is standard.
#pragma once

#if defined(__GNUC__)

// Asks for the cache line at p ahead of its use.
inline void QvPrefetch(const void* p) { __builtin_prefetch(p); }

// The processor and the system (which must keep the 256-bit registers
// across task switches) both allow AVX.
inline bool QvCpuHasAvx() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

// A symbol of a shared object that its users look up by name.
#define QV_VISIBLE __attribute__((visibility("default")))

#elif defined(_MSC_VER)

#include <intrin.h>

inline void QvPrefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }

inline bool QvCpuHasAvx() {
    int registers[4];
    __cpuid(registers, 1);
    const bool osSaves = (registers[2] >> 27) & 1;
    const bool avx = (registers[2] >> 28) & 1;
    return osSaves && avx && (_xgetbv(0) & 6) == 6;
}

#define QV_VISIBLE

#else

inline void QvPrefetch(const void*) {}
inline bool QvCpuHasAvx() { return false; }
#define QV_VISIBLE

#endif
