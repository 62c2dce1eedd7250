// The stage figures of the AVX2 build: StageBench.cpp with the engine's AVX2 flags.
#define QOR_SIMD avx2
#include "bench/dsp/StageBench.cpp"
