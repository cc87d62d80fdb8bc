#pragma once

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Echo tails and filter states decay towards zero through subnormal numbers, which are slow
// and, under a feedback of 0.75, never reach zero (0.75 of one ulp rounds back to one ulp).
// While one of these lives, the thread treats subnormal inputs and results as zero; the
// thread's own mode comes back at the end of the scope.
class FlushDenormals {
public:
#if defined(__SSE__)
    FlushDenormals() : saved(_mm_getcsr()) {
        _mm_setcsr(saved | flushToZero | denormalsAreZero);
    }
    ~FlushDenormals() {
        _mm_setcsr(saved);
    }
#else
    FlushDenormals() = default;
#endif
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

#if defined(__SSE__)
private:
    static constexpr unsigned flushToZero = 0x8000;
    static constexpr unsigned denormalsAreZero = 0x0040;
    unsigned saved;
#endif
};
