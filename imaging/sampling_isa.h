// Which vector forms the compositor's sampling is built with. SSE2 pairs of
// doubles wherever the target has them (both builds do); on top of that an
// AVX form, chosen at run time, with GCC on x86. QV_PLAIN_SAMPLING turns
// both off, QV_NO_AVX_SAMPLING the AVX one: the tests build those forms too.
#pragma once

#if !defined(QV_PLAIN_SAMPLING) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define QV_SSE2_SAMPLING 1
#if !defined(QV_NO_AVX_SAMPLING) && defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define QV_AVX_SAMPLING 1
#endif
#endif
