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
    designHalfband(c65, 65);
    designHalfband(c17, 17);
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
    for (std::uint32_t i = 0; i < n; ++i) x[xHistory + i] = widen(in[i]);

    // up1: u[2i] from the centre tap alone, u[2i + 1] from the odd taps.
    HalfbandFir<W, 1>::run({c65[32]}, {x + xHistory - 16}, n,
                           [&](std::uint32_t i, W sum) { u[uHistory + 2 * i] = widen(2.0f * narrow(sum)); });
    oddTaps<32>(c65, x + xHistory, n,
                [&](std::uint32_t i, W sum) { u[uHistory + 2 * i + 1] = widen(2.0f * narrow(sum)); });

    // up2 on the 2x sequence u gives the 4x samples r[2m] and r[2m + 1].
    HalfbandFir<W, 1>::run({c17[8]}, {u + uHistory - 4}, 2 * n,
                           [&](std::uint32_t m, W sum) { r[2 * m] = 2.0f * narrow(sum); });
    oddTaps<8>(c17, u + uHistory, 2 * n, [&](std::uint32_t m, W sum) { r[2 * m + 1] = 2.0f * narrow(sum); });

    shape(r, n);

    // down1: the output after each even 4x sample, m = 0 .. 2n - 1.
    for (std::uint32_t m = 0; m < 2 * n; ++m) {
      gEven[gHistory + m] = widen(r[2 * m]);
      gOdd[gHistory + m] = widen(r[2 * m + 1]);
    }
    decimate<17>(c17, gEven + gHistory, gOdd + gHistory, 2 * n, [&](std::uint32_t m, W sum) {
      W* phase = m % 2 == 0 ? wEven : wOdd;
      phase[wHistory + m / 2] = widen(narrow(sum));
    });

    // down2: one output per base-rate sample.
    decimate<65>(c65, wEven + wHistory, wOdd + wHistory, n,
                 [&](std::uint32_t i, W sum) { out[i] = narrow(sum); });

    keepHistory(x, xHistory, n);
    keepHistory(u, uHistory, 2 * n);
    keepHistory(gEven, gHistory, 2 * n);
    keepHistory(gOdd, gHistory, 2 * n);
    keepHistory(wEven, wHistory, n);
    keepHistory(wOdd, wHistory, n);
  }

private:
  // The odd taps 1, 3, .. N - 2 of an interpolator on the real samples seq[p - t],
  // t = 0 .. N/2 - 1.
  template <std::size_t T>
  static void oddTaps(const double* c, const W* seq, std::uint32_t n, auto&& emit) {
    double taps[T];
    const W* base[T];
    for (std::size_t t = 0; t < T; ++t) {
      taps[t] = c[2 * t + 1];
      base[t] = seq - t;
    }
    HalfbandFir<W, T>::run(taps, base, n, emit);
  }

  // A decimator's sum over the taps that meet samples: the odd taps k on the odd phase
  // (odd[p - (k + 1) / 2]) and the centre tap on the even phase (even[p - centre / 2]),
  // in the order of k.
  template <std::size_t N>
  static void decimate(const double* c, const W* even, const W* odd, std::uint32_t n, auto&& emit) {
    constexpr std::size_t centre = (N - 1) / 2, T = centre + 1;
    double taps[T];
    const W* base[T];
    std::size_t t = 0;
    for (std::size_t k = 1; k < N; k += 2) {
      if (k == centre + 1) {
        taps[t] = c[centre];
        base[t++] = even - centre / 2;
      }
      taps[t] = c[k];
      base[t++] = odd - (k + 1) / 2;
    }
    HalfbandFir<W, T>::run(taps, base, n, emit);
  }

  // Moves the last `history` samples of a buffer that holds history + n to its front.
  static void keepHistory(W* buffer, std::uint32_t history, std::uint32_t n) {
    for (std::uint32_t j = 0; j < history; ++j) buffer[j] = buffer[j + n];
  }

  static constexpr std::uint32_t xHistory = 32, uHistory = 8, gHistory = 8, wHistory = 32;
  double c65[65], c17[17];
  W x[xHistory + maxBlock]{};          // base-rate input
  W u[uHistory + 2 * maxBlock]{};      // 2x, after up1
  V r[4 * maxBlock]{};                 // 4x, after up2 and then the shaper
  W gEven[gHistory + 2 * maxBlock]{};  // the shaped 4x signal's even samples
  W gOdd[gHistory + 2 * maxBlock]{};   // and odd ones
  W wEven[wHistory + maxBlock]{};      // 2x, after down1: even samples
  W wOdd[wHistory + maxBlock]{};       // and odd ones
};

}  // namespace qor::QOR_SIMD
