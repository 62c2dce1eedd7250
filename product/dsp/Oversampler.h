#pragma once

#include "product/dsp/HalfbandStage.h"

namespace qor::QOR_SIMD {

// The HQ chain, one channel per lane of V: two 2x interpolation stages up to four times
// the base rate, a shaper run on the four samples, and the mirrored decimation stages back
// down, all linear-phase half-band FIRs (HalfbandFir). Delays by 36 base-rate samples
// (16 + 2 + 2 + 16). Works on blocks of up to maxBlock base-rate samples; each stage runs
// over the whole block before the next.
//
// Every sequence a stage reads is kept in a buffer that starts with its last `history`
// samples before the block, so each output is one run of taps over past samples:
// - up1 (65 taps, 2x): the zero insertion leaves only the centre tap on a real sample for
//   the even outputs, only the odd taps for the odd ones;
// - up2 (17 taps, 4x): the same over the 2x sequence;
// - down1 (17 taps, 4x): outputs after each even 4x sample, from the odd 4x samples and,
//   at the centre tap, the even ones;
// - down2 (65 taps, 2x): the same over the 2x sequence, giving one output per base-rate
//   sample.
// The taps that meet inserted zeros or are exact zeros are skipped; a skipped term is an
// exact zero, so every sum is the full sum's bits.
template <class V>
class Oversampler {
public:
  using W = Wide<V>;
  static constexpr unsigned latency = 36;
  static constexpr std::uint32_t maxBlock = 256;

  Oversampler() {
    double c65[65], c17[17];
    designHalfband(c65, 65);
    designHalfband(c17, 17);
    centre65[0] = c65[32];
    centre17[0] = c17[8];
    for (std::size_t t = 0; t < 32; ++t) odd65[t] = c65[2 * t + 1];
    for (std::size_t t = 0; t < 8; ++t) odd17[t] = c17[2 * t + 1];
    decimatorCoefficients(c65, 65, down65);
    decimatorCoefficients(c17, 17, down17);
  }

  void clear() {
    for (W& w : x) w = W{};
    for (W& w : u) w = W{};
    for (W& w : gEven) w = W{};
    for (W& w : gOdd) w = W{};
    for (W& w : wEven) w = W{};
    for (W& w : wOdd) w = W{};
  }

  // n <= maxBlock base-rate samples in through the chain into out (which may be in);
  // shape(r, n) shapes the 4n samples of the 4x signal in place, four per base-rate
  // sample in time order. Zero insertion halves the level; the interpolators' factor 2
  // restores it.
  template <class Shape>
  void process(const V* in, V* out, std::uint32_t n, Shape&& shape) {
    std::uint32_t i = 0;
    if constexpr (kWideRegisters && sizeof(V) == sizeof(F4))  // two samples per conversion
      for (; i + 2 <= n; i += 2) {
        const D4 d = toDoubles(__builtin_shufflevector(in[i], in[i + 1], 0, 1, 4, 5));
        __builtin_memcpy(x + xHistory + i, &d, sizeof d);
      }
    for (; i < n; ++i) x[xHistory + i] = widen(in[i]);

    // up1: u[2i] from the centre tap alone, u[2i + 1] from the odd taps.
    const W* const xs[2] = {x + xHistory, x + xHistory};
    HalfbandFir<W, centreTap<16>>::run(
        centre65, xs, n, [&](std::uint32_t j, auto sum) { put(u + uHistory + 2 * j, 2, doubled(sum)); });
    HalfbandFir<W, oddTaps<32>>::run(
        odd65, xs, n, [&](std::uint32_t j, auto sum) { put(u + uHistory + 2 * j + 1, 2, doubled(sum)); });

    // up2 on the 2x sequence u gives the 4x samples r[2m] and r[2m + 1].
    const W* const us[2] = {u + uHistory, u + uHistory};
    HalfbandFir<W, centreTap<4>>::run(
        centre17, us, 2 * n, [&](std::uint32_t m, auto sum) { putRounded(r + 2 * m, 2, doubled(sum)); });
    HalfbandFir<W, oddTaps<8>>::run(
        odd17, us, 2 * n, [&](std::uint32_t m, auto sum) { putRounded(r + 2 * m + 1, 2, doubled(sum)); });

    shape(r, n);

    // down1: the output after each even 4x sample, m = 0 .. 2n - 1, the even m into wEven
    // and the odd ones into wOdd.
    std::uint32_t m = 0;
    if constexpr (kWideRegisters && sizeof(V) == sizeof(F4)) {  // two samples per conversion
      for (; m < 2 * n; m += 2) {
        const D4 e = toDoubles(__builtin_shufflevector(r[2 * m], r[2 * m + 2], 0, 1, 4, 5));
        const D4 o = toDoubles(__builtin_shufflevector(r[2 * m + 1], r[2 * m + 3], 0, 1, 4, 5));
        __builtin_memcpy(gEven + gHistory + m, &e, sizeof e);
        __builtin_memcpy(gOdd + gHistory + m, &o, sizeof o);
      }
    }
    for (; m < 2 * n; ++m) {
      gEven[gHistory + m] = widen(r[2 * m]);
      gOdd[gHistory + m] = widen(r[2 * m + 1]);
    }
    const W* const gs[2] = {gEven + gHistory, gOdd + gHistory};
    HalfbandFir<W, decimatorTaps<17>>::run(down17, gs, 2 * n, [&](std::uint32_t j, auto sum) {
      const auto s = roundTrip(sum);
      if constexpr (sizeof(s) == sizeof(W)) {
        W* phase = j % 2 == 0 ? wEven : wOdd;
        phase[wHistory + j / 2] = s;
      } else {  // j is even: j and j + 1
        wEven[wHistory + j / 2] = Twice<W>::first(s);
        wOdd[wHistory + j / 2] = Twice<W>::second(s);
      }
    });

    // down2: one output per base-rate sample.
    const W* const ws[2] = {wEven + wHistory, wOdd + wHistory};
    HalfbandFir<W, decimatorTaps<65>>::run(down65, ws, n,
                                           [&](std::uint32_t j, auto sum) { putRounded(out + j, 1, sum); });

    keepHistory(x, xHistory, n);
    keepHistory(u, uHistory, 2 * n);
    keepHistory(gEven, gHistory, 2 * n);
    keepHistory(gOdd, gHistory, 2 * n);
    keepHistory(wEven, wHistory, n);
    keepHistory(wOdd, wHistory, n);
  }

private:
  using P = typename Twice<W>::type;  // the sums of two consecutive outputs
  using PF = typename Twice<W>::floats;

  // The centre tap of an interpolator alone, on the real sample `lag` back.
  template <unsigned char lag>
  static constexpr TapPlan<1> centreTap{{{0, lag}}};

  // The odd taps 1, 3, .. of an interpolator, T of them, on the real samples seq[p - t],
  // t = 0 .. T - 1.
  template <std::size_t T>
  static constexpr TapPlan<T> oddTaps = [] {
    TapPlan<T> plan{};
    for (std::size_t t = 0; t < T; ++t) plan.at[t] = {0, static_cast<unsigned char>(t)};
    return plan;
  }();

  // A decimator's taps that meet samples: the odd taps k on the odd phase (sequence 1,
  // odd[p - (k + 1) / 2]) and the centre tap on the even phase (sequence 0,
  // even[p - centre / 2]), in the order of k.
  template <std::size_t N>
  static constexpr TapPlan<(N - 1) / 2 + 1> decimatorTaps = [] {
    constexpr std::size_t centre = (N - 1) / 2;
    TapPlan<centre + 1> plan{};
    std::size_t t = 0;
    for (std::size_t k = 1; k < N; k += 2) {
      if (k == centre + 1) plan.at[t++] = {0, static_cast<unsigned char>(centre / 2)};
      plan.at[t++] = {1, static_cast<unsigned char>((k + 1) / 2)};
    }
    return plan;
  }();
  // Their coefficients in the same order.
  static void decimatorCoefficients(const double* c, std::size_t n, double* taps) {
    const std::size_t centre = (n - 1) / 2;
    std::size_t t = 0;
    for (std::size_t k = 1; k < n; k += 2) {
      if (k == centre + 1) taps[t++] = c[centre];
      taps[t++] = c[k];
    }
  }

  // One output's sum, or two consecutive outputs' (P), rounded to float and back, and
  // the same doubled in float (the interpolators' gain): lane by lane as on one sum.
  static W roundTrip(W s) { return widen(narrow(s)); }
  static W doubled(W s) { return widen(2.0f * narrow(s)); }
  static P roundTrip(P s) requires(sizeof(P) != sizeof(W)) { return widened(__builtin_convertvector(s, PF)); }
  static P doubled(P s) requires(sizeof(P) != sizeof(W)) {
    return widened(2.0f * __builtin_convertvector(s, PF));
  }
  static P widened(PF f) {
    if constexpr (sizeof(P) == sizeof(D4))
      return toDoubles(f);
    else
      return __builtin_convertvector(f, P);
  }

  // Stores one output's value at at[0], or two outputs' at at[0] and at[stride].
  static void put(W* at, std::size_t, W s) { at[0] = s; }
  static void put(W* at, std::size_t stride, P s) requires(sizeof(P) != sizeof(W)) {
    at[0] = Twice<W>::first(s);
    at[stride] = Twice<W>::second(s);
  }
  // The same rounded to the sample type.
  static void putRounded(V* at, std::size_t, W s) { at[0] = narrow(s); }
  static void putRounded(V* at, std::size_t stride, P s) requires(sizeof(P) != sizeof(W)) {
    const PF f = __builtin_convertvector(s, PF);
    if constexpr (sizeof(V) == sizeof(float)) {
      at[0] = f[0];
      at[stride] = f[1];
    } else {
      at[0] = __builtin_shufflevector(f, PF{}, 0, 1, 4, 4);
      at[stride] = __builtin_shufflevector(f, PF{}, 2, 3, 4, 4);
    }
  }

  // Moves the last `history` samples of a buffer that holds history + n to its front.
  static void keepHistory(W* buffer, std::uint32_t history, std::uint32_t n) {
    for (std::uint32_t j = 0; j < history; ++j) buffer[j] = buffer[j + n];
  }

  static constexpr std::uint32_t xHistory = 32, uHistory = 8, gHistory = 8, wHistory = 32;
  double centre65[1], odd65[32], down65[33];  // the taps of each run, in its order
  double centre17[1], odd17[8], down17[9];
  W x[xHistory + maxBlock]{};          // base-rate input
  W u[uHistory + 2 * maxBlock]{};      // 2x, after up1
  V r[4 * maxBlock]{};                 // 4x, after up2 and then the shaper
  W gEven[gHistory + 2 * maxBlock]{};  // the shaped 4x signal's even samples
  W gOdd[gHistory + 2 * maxBlock]{};   // and odd ones
  W wEven[wHistory + maxBlock]{};      // 2x, after down1: even samples
  W wOdd[wHistory + maxBlock]{};       // and odd ones
};

}  // namespace qor::QOR_SIMD
