#pragma once

#include "product/dsp/Lanes.h"

namespace qor {

// The taps of an N-tap half-band low-pass (N = 65 or 17): an ideal half-band response
// under a Kaiser window (beta 8), normalised to a DC gain of 1; taps at an even, non-zero
// distance from the centre are exact zeros. Compiled once for every instruction set.
void designHalfband(double* coefficients, std::size_t taps);

namespace QOR_SIMD {

// Linear-phase half-band FIR of N taps with cut-off at a quarter of the rate it runs at:
// one 2x step of the HQ oversampler, on each lane of V. The history holds L = N + 1
// samples twice, the second copy right after the first, so any N consecutive past samples
// are one contiguous run; it keeps them widened to double (exactly), as the sums need.
template <std::size_t N, class V>
class HalfbandStage {
public:
  using W = Wide<V>;
  static constexpr std::size_t taps = N;
  static constexpr std::size_t centre = (N - 1) / 2;
  static constexpr std::size_t length = N + 1;

  HalfbandStage() { designHalfband(coefficient, N); }

  const double* coefficients() const { return coefficient; }

  void push(V x) { pushWide(widen(x)); }
  void pushZero() { pushWide(W{}); }

  // Sum of coefficient[k] * (the sample pushed a + k pushes ago), k = 0..N-1, in the
  // order of k, accumulated in double; a = 0 is the newest sample. The taps that are
  // exact zeros are skipped, which leaves the sum unchanged.
  V fir(std::size_t a) const {
    const W* newest = newestBut(a);
    W sum{};
    for (std::size_t k = 1; k < centre; k += 2) sum += coefficient[k] * *(newest - k);
    sum += coefficient[centre] * *(newest - centre);
    for (std::size_t k = centre + 1; k < N; k += 2) sum += coefficient[k] * *(newest - k);
    return narrow(sum);
  }

  // fir(a) of an interpolating stage, whose history alternates samples and inserted
  // zeros: with the sample a pushes ago a real one only the centre tap meets a sample
  // (firCentre); with it an inserted zero only the odd taps do (firOdd). The terms left
  // out are exact zeros, so the sums are fir's bits.
  V firCentre(std::size_t a) const { return narrow(W{} + coefficient[centre] * *(newestBut(a) - centre)); }
  V firOdd(std::size_t a) const {
    const W* newest = newestBut(a);
    W sum{};
    for (std::size_t k = 1; k < N; k += 2) sum += coefficient[k] * *(newest - k);
    return narrow(sum);
  }

  void clear() {
    for (W& h : history) h = W{};
    position = 0;
  }

private:
  void pushWide(W x) {
    position = position + 1 == length ? 0 : position + 1;
    history[position] = history[position + length] = x;
  }
  // newest[-j] is the sample pushed a + j pushes ago.
  const W* newestBut(std::size_t a) const { return &history[position + length - a]; }

  double coefficient[N];
  W history[2 * length]{};
  std::size_t position = 0;
};

}  // namespace QOR_SIMD

}  // namespace qor
