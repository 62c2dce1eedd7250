#pragma once

namespace qor {

enum class InstructionSet { sse, avx2 };

// Whether this processor runs the AVX2 build (x86-64-v3: AVX, AVX2, FMA, BMI1, BMI2,
// F16C, LZCNT, MOVBE) and the operating system saves the wide registers (XGETBV).
bool processorRunsAvx2();

// The build of the signal path every engine of this process uses, decided once at the
// first call: AVX2 where processorRunsAvx2(), unless the environment variable KIT_SIMD
// is "sse", which forces the SSE build (for tests, and for users who need it).
InstructionSet loadedInstructionSet();

}  // namespace qor
