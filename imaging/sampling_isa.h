// Which vector forms the compositor's sampling is built with. SSE2 pairs of
// doubles wherever the target has them (both builds do); on top of that AVX
// AVX2 and AVX-512 forms, chosen at run time, with GCC on x86. QV_PLAIN_SAMPLING
// turns all of them off, QV_NO_AVX_SAMPLING the AVX ones.
#pragma once

#include <cstdint>

#if !defined(QV_PLAIN_SAMPLING) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define QV_SSE2_SAMPLING 1
#if !defined(QV_NO_AVX_SAMPLING) && defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define QV_AVX_SAMPLING 1
#endif
#endif

// The forms, each wider than the one before; all give the same bytes.
enum SamplingForm : int32_t {
    SamplingPlain = 0,
    SamplingSse2 = 1,
    SamplingAvx = 2,
    SamplingAvx2 = 3,
    SamplingAvx512 = 4,
};

// The widest form this build and this processor allow.
SamplingForm WidestSamplingForm();
// Uses at most `highest` from now on (tests and benchmarks run every form);
// returns the form in use.
SamplingForm LimitSamplingForm(SamplingForm highest);
SamplingForm CurrentSamplingForm();
