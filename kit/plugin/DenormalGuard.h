#pragma once
// Flush-to-zero and denormals-are-zero for one scope: subnormal results become 0 and
// subnormal inputs read as 0, so filters decaying to silence cost nothing extra. The
// caller's floating-point control state comes back when the scope ends. SSE control
// register of x86-64, the same on Linux and Windows.
#include <xmmintrin.h>

namespace kit {

class DenormalGuard {
public:
  static constexpr unsigned flushToZero = 0x8000;
  static constexpr unsigned denormalsAreZero = 0x0040;

  DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | flushToZero | denormalsAreZero); }
  ~DenormalGuard() { _mm_setcsr(saved_); }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
  unsigned saved_;
};

}  // namespace kit
