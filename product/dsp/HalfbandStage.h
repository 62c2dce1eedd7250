#pragma once

#include "product/dsp/Lanes.h"

namespace qor {

// The taps of an N-tap half-band low-pass (N = 65 or 17) with cut-off at a quarter of the
// rate it runs at: an ideal half-band response under a Kaiser window (beta 8),
// normalised to a DC gain of 1; taps at an even, non-zero distance from the centre are
// exact zeros. Compiled once for every instruction set.
void designHalfband(double* coefficients, std::size_t taps);

namespace QOR_SIMD {

// Two consecutive samples of a double sequence (W = double) or of a sequence of
// channel pairs (W = D2), as one vector.
template <class W>
struct Twice;
template <>
struct Twice<double> {
  typedef double type __attribute__((vector_size(16)));
  static double first(type v) { return v[0]; }
  static double second(type v) { return v[1]; }
};
template <>
struct Twice<D2> {
  typedef double type __attribute__((vector_size(32)));
  static D2 first(type v) { return __builtin_shufflevector(v, v, 0, 1); }
  static D2 second(type v) { return __builtin_shufflevector(v, v, 2, 3); }
};

// The sums of a FIR whose T taps read sequences at fixed lags: for p = 0 .. n - 1,
// sum(p) = taps[0] * base[0][p] + taps[1] * base[1][p] + ..., accumulated in double in
// the order of the taps, starting from +0, and handed to emit(p, sum). Four consecutive
// sums are formed side by side (two per vector where the registers are wide enough):
// each keeps its own order, so this changes nothing but the speed.
template <class W, std::size_t T>
struct HalfbandFir {
  static void run(const double (&taps)[T], const W* const (&base)[T], std::uint32_t n, auto&& emit) {
    std::uint32_t p = 0;
    if constexpr (kWideRegisters || sizeof(W) == sizeof(double)) {
      using P = typename Twice<W>::type;
      for (; p + 4 <= n; p += 4) {
        P a{}, b{};
        for (std::size_t t = 0; t < T; ++t) {
          P x, y;  // unaligned loads
          __builtin_memcpy(&x, base[t] + p, sizeof x);
          __builtin_memcpy(&y, base[t] + p + 2, sizeof y);
          a += taps[t] * x;
          b += taps[t] * y;
        }
        emit(p, Twice<W>::first(a));
        emit(p + 1, Twice<W>::second(a));
        emit(p + 2, Twice<W>::first(b));
        emit(p + 3, Twice<W>::second(b));
      }
    } else {
      for (; p + 4 <= n; p += 4) {
        W a{}, b{}, c{}, d{};
        for (std::size_t t = 0; t < T; ++t) {
          a += taps[t] * base[t][p];
          b += taps[t] * base[t][p + 1];
          c += taps[t] * base[t][p + 2];
          d += taps[t] * base[t][p + 3];
        }
        emit(p, a);
        emit(p + 1, b);
        emit(p + 2, c);
        emit(p + 3, d);
      }
    }
    for (; p < n; ++p) {
      W sum{};
      for (std::size_t t = 0; t < T; ++t) sum += taps[t] * base[t][p];
      emit(p, sum);
    }
  }
};

}  // namespace QOR_SIMD

}  // namespace qor
