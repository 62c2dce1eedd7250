#include "product/dsp/InstructionSet.h"

#include <cpuid.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qor {

namespace {

bool bit(unsigned word, int n) { return ((word >> n) & 1u) != 0; }

// The XCR0 register: which register sets the operating system saves on a switch.
std::uint64_t extendedControlRegister0() {
  std::uint32_t low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

bool processorRunsAvx2() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool osSavesState = bit(c, 27);                                         // OSXSAVE: XGETBV may be used
  if (!(osSavesState && bit(c, 28) && bit(c, 12) && bit(c, 22) && bit(c, 29)))  // AVX, FMA, MOVBE, F16C
    return false;
  if ((extendedControlRegister0() & 0x6u) != 0x6u) return false;  // SSE and AVX (YMM) state saved
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  if (!(bit(b, 5) && bit(b, 3) && bit(b, 8))) return false;  // AVX2, BMI1, BMI2
  if (__get_cpuid(0x80000001u, &a, &b, &c, &d) == 0) return false;
  return bit(c, 5);  // LZCNT
}

InstructionSet loadedInstructionSet() {
  static const InstructionSet chosen = [] {
    const char* forced = std::getenv("KIT_SIMD");
    if (forced != nullptr && std::strcmp(forced, "sse") == 0) return InstructionSet::sse;
    return processorRunsAvx2() ? InstructionSet::avx2 : InstructionSet::sse;
  }();
  return chosen;
}

}  // namespace qor
