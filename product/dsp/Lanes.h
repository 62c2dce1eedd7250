#pragma once

// The sample types the signal path's stages are written over: one float, or a vector of
// float lanes processed side by side (both channels, or channels and bands). Every
// operation works lane by lane with the same IEEE single- or double-precision rounding
// as on one float, so a stage gives the same bits in every lane as on its own.
//
// Everything here and in the stage headers lives in the namespace qor::QOR_SIMD, one per
// instruction set: the AVX2 build of the engine compiles the same text in qor::avx2
// with the wider flags, so no inline function or template instance is shared between the
// builds (the linker could otherwise keep the AVX2 copy for the SSE path too). The code
// uses no inline function of the standard library for the same reason.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#ifndef QOR_SIMD
#define QOR_SIMD sse
#endif

// The 256-bit types are used only by the AVX2 build, and only in inline code: the
// warning that the SSE build would pass them differently to other functions is moot.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace qor::QOR_SIMD {

typedef float F4 __attribute__((vector_size(16)));
typedef float F2 __attribute__((vector_size(8)));
typedef double D2 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));
typedef float F8 __attribute__((vector_size(32)));
typedef double D4 __attribute__((vector_size(32)));
typedef std::int32_t I8 __attribute__((vector_size(32)));

// Lane helpers, once for a plain float and once for four lanes.
inline float absolute(float v) { return __builtin_fabsf(v); }
inline F4 absolute(F4 v) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & 0x7fffffff); }
inline F8 absolute(F8 v) { return reinterpret_cast<F8>(reinterpret_cast<I8>(v) & 0x7fffffff); }
inline float maximum(float a, float b) { return a < b ? b : a; }
inline F4 maximum(F4 a, F4 b) { return a < b ? b : a; }
inline F8 maximum(F8 a, F8 b) { return a < b ? b : a; }
inline float whereBelow(float v, float floor) { return absolute(v) < floor ? 0.0f : v; }
inline F4 whereBelow(F4 v, float floor) { return absolute(v) < floor ? F4{} : v; }
inline void setLane(float& v, std::size_t, float x) { v = x; }
inline void setLane(F4& v, std::size_t lane, float x) { v[lane] = x; }
inline void setLane(F8& v, std::size_t lane, float x) { v[lane] = x; }
inline F4 pair(float left, float right) { return F4{left, right, 0.0f, 0.0f}; }

// The double accumulators of the half-band filters and the tanh: double for one float,
// two doubles for lanes 0 and 1 (the two channels) of four.
inline double widen(float v) { return v; }
inline D2 widen(F4 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), D2); }
inline float narrow(double v) { return static_cast<float>(v); }
// The instruction clears lanes 2 and 3 itself; the generic conversion and shuffle cost a
// move more.
inline F4 narrow(D2 v) { return __builtin_ia32_cvtpd2ps(v); }
template <class V>
using Wide = decltype(widen(V{}));

// Every lane of a vector in double, as two halves, and back.
inline D2 lowHalf(F4 v) { return widen(v); }
// The instruction widens the low two lanes: moving the high ones down first takes one
// move, where the generic conversion widens each lane on its own and joins them.
inline D2 highHalf(F4 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }
// Four floats as four doubles. GCC converts the vector in halves and joins them; the AVX
// instruction does it at once, with the same value in every lane.
inline D4 toDoubles(F4 v) {
#ifdef __AVX__
  return _mm256_cvtps_pd(v);
#else
  return __builtin_convertvector(v, D4);
#endif
}
inline D4 lowHalf(F8 v) { return toDoubles(__builtin_shufflevector(v, v, 0, 1, 2, 3)); }
inline D4 highHalf(F8 v) { return toDoubles(__builtin_shufflevector(v, v, 4, 5, 6, 7)); }
inline F4 join(D2 low, D2 high) { return __builtin_shufflevector(narrow(low), narrow(high), 0, 1, 4, 5); }
inline F8 join(D4 low, D4 high) {
  return __builtin_shufflevector(__builtin_convertvector(low, F4), __builtin_convertvector(high, F4), 0, 1, 2,
                                 3, 4, 5, 6, 7);
}

// Whether this build has 256-bit registers (the AVX2 build), and WideF, the widest
// vector of floats its registers hold. Without them a vector of eight floats or four
// doubles would be split into pieces through memory, so the wider forms are left out.
#ifdef __AVX__
inline constexpr bool kWideRegisters = true;
using WideF = F8;
#else
inline constexpr bool kWideRegisters = false;
using WideF = F4;
#endif

}  // namespace qor::QOR_SIMD

#define QOR_SIMD_QUOTE(name) #name
#define QOR_SIMD_STRING(name) QOR_SIMD_QUOTE(name)
#define QOR_SIMD_NAME QOR_SIMD_STRING(QOR_SIMD)
