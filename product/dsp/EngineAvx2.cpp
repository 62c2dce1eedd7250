// The AVX2 build of the signal path (x86-64-v3), compiled alone with the wider flags and
// without contracting multiplies and adds into FMAs, so it gives the SSE build's bits.
// Chosen at load only on processors and systems that support it (InstructionSet.cpp).
#define QOR_SIMD avx2
#include "product/dsp/EngineKernel.h"
