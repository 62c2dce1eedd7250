#pragma once

#include "product/dsp/Lanes.h"

#include <utility>

namespace qor {

// The taps of an N-tap half-band low-pass (N = 65 or 17) with cut-off at a quarter of the
// rate it runs at: an ideal half-band response under a Kaiser window (beta 8),
// normalised to a DC gain of 1; taps at an even, non-zero distance from the centre are
// exact zeros. Compiled once for every instruction set.
void designHalfband(double* coefficients, std::size_t taps);

namespace QOR_SIMD {

// Two consecutive samples of a double sequence (W = double) or of a sequence of
// channel pairs (W = D2), as one vector, and the same in float.
template <class W>
struct Twice;
template <>
struct Twice<double> {
  typedef double type __attribute__((vector_size(16)));
  using floats = F2;
  static double first(type v) { return v[0]; }
  static double second(type v) { return v[1]; }
};
template <>
struct Twice<D2> {
  typedef double type __attribute__((vector_size(32)));
  using floats = F4;
  static D2 first(type v) { return __builtin_shufflevector(v, v, 0, 1); }
  static D2 second(type v) { return __builtin_shufflevector(v, v, 2, 3); }
};

// Where each of a FIR's T taps reads: sequence `from` (0 or 1), `lag` samples before the
// output's position. A template argument, so every load has a fixed offset.
struct TapAt {
  unsigned char from, lag;
};
template <std::size_t T>
struct TapPlan {
  TapAt at[T];
};

// What HalfbandFir hands emit: W, or two consecutive sums in one vector.
template <class W, bool pairs>
struct PartOf {
  using type = W;
};
template <class W>
struct PartOf<W, true> {
  using type = typename Twice<W>::type;
};

// The sums of a FIR whose taps read two sequences at fixed lags: for p = 0 .. n - 1,
// sum(p) = taps[0] * seq[from 0][p - lag 0] + taps[1] * seq[from 1][p - lag 1] + ...,
// accumulated in double in the order of the taps, starting from +0, and handed to
// emit(p, sum). Four accumulators run side by side, each one sum, or two consecutive
// ones where the registers are wide enough (or W is one double): emit then gets a
// Twice<W>::type holding the sums of p and p + 1. The taps are unrolled, so every load
// has a fixed offset. Each sum keeps its own order, so this changes nothing but the
// speed.
template <class W, TapPlan plan>
struct HalfbandFir {
  static constexpr std::size_t T = sizeof(plan.at) / sizeof(plan.at[0]);
  using Part = typename PartOf<W, kWideRegisters || sizeof(W) == sizeof(double)>::type;
  static constexpr std::uint32_t perPart = sizeof(Part) / sizeof(W), parts = 4, block = parts * perPart;

  static void run(const double* taps, const W* const (&seq)[2], std::uint32_t n, auto&& emit) {
    std::uint32_t p = 0;
    for (; p + block <= n; p += block) {
      Part sum[parts]{};
      every(taps, seq[0] + p, seq[1] + p, sum, std::make_index_sequence<T>{});
      for (std::uint32_t k = 0; k < parts; ++k) emit(p + k * perPart, sum[k]);
    }
    for (; p < n; ++p) {
      W sum{};
      for (std::size_t t = 0; t < T; ++t) sum += taps[t] * *(seq[plan.at[t].from] + p - plan.at[t].lag);
      emit(p, sum);
    }
  }

private:
  template <std::size_t... t>
  static void every(const double* taps, const W* first, const W* second, Part (&sum)[parts],
                    std::index_sequence<t...>) {
    (tap(taps[t], (plan.at[t].from == 0 ? first : second) - plan.at[t].lag, sum), ...);
  }
  static void tap(double c, const W* x, Part (&sum)[parts]) {
    for (std::uint32_t k = 0; k < parts; ++k) {
      Part v;  // unaligned load of two samples, or one
      if constexpr (perPart == 1)
        v = x[k];
      else
        __builtin_memcpy(&v, x + k * perPart, sizeof v);
      sum[k] += c * v;
    }
    // Left alone, the compiler runs each sum through all its taps before the next, so
    // every add waits on the one before; this keeps the sums a tap apart.
    for (std::uint32_t k = 0; k < parts; ++k) asm volatile("" : "+x"(sum[k]));
  }
};

}  // namespace QOR_SIMD

}  // namespace qor
