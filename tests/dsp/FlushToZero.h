#pragma once

// Flush-to-zero and denormals-are-zero for the scope, as the plug-in's processing frame
// sets them around every process call.
#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
class ScopedFlushToZero {
public:
  ScopedFlushToZero() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040u); }
  ~ScopedFlushToZero() { _mm_setcsr(saved); }
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
  unsigned saved;
};
#else
#error "flush-to-zero helper needs an SSE target"
#endif
