#pragma once

// Both channels of the signal path side by side in one SSE register: lane 0 is left,
// lane 1 right, lanes 2 and 3 stay zero. Every operation works lane by lane with the
// same IEEE single- or double-precision rounding as the scalar code in Biquad.h,
// HarmonicGenerator.h and HalfbandStage.h, so the results are the same bits; only the
// instruction count halves. The states live in ChannelState between chunks and are
// gathered into these lanes for the length of one chunk.

#include "product/dsp/BassEngine.h"

#include <cstddef>
#include <cstdint>

namespace qor::lanes {

typedef float F4 __attribute__((vector_size(16)));
typedef float F2 __attribute__((vector_size(8)));
typedef double D2 __attribute__((vector_size(16)));
typedef std::int32_t I4 __attribute__((vector_size(16)));

inline F4 pair(float left, float right) { return F4{left, right, 0.0f, 0.0f}; }
inline F4 splat(float v) { return F4{v, v, 0.0f, 0.0f}; }
inline F4 absolute(F4 v) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) & 0x7fffffff); }
inline F4 maximum(F4 a, F4 b) { return a < b ? b : a; }  // std::max(a, b) per lane
inline D2 widen(F4 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), D2); }
inline F4 narrow(D2 v) {
  const F2 f = __builtin_convertvector(v, F2);
  return __builtin_shufflevector(f, F2{0.0f, 0.0f}, 0, 1, 2, 3);
}
// Lanes that are not finite or beyond the engine's input limit read as 0 (NaN fails
// both comparisons).
inline F4 usableOrZero(F4 x) {
  constexpr float limit = BassEngine::inputLimit;
  return ((x >= -limit) & (x <= limit)) ? x : F4{};
}

struct Section {
  F4 b0, b1, b2, a1, a2, z1, z2;

  void load(const Biquad& l, const Biquad& r) {
    b0 = pair(l.b0, r.b0);
    b1 = pair(l.b1, r.b1);
    b2 = pair(l.b2, r.b2);
    a1 = pair(l.a1, r.a1);
    a2 = pair(l.a2, r.a2);
    z1 = pair(l.z1, r.z1);
    z2 = pair(l.z2, r.z2);
  }
  void store(Biquad& l, Biquad& r) const {
    l.z1 = z1[0];
    r.z1 = z1[1];
    l.z2 = z2[0];
    r.z2 = z2[1];
  }
  // Four sections side by side: lanes 0 and 1 from a, lanes 2 and 3 from b.
  void load(const Biquad& al, const Biquad& ar, const Biquad& bl, const Biquad& br) {
    b0 = F4{al.b0, ar.b0, bl.b0, br.b0};
    b1 = F4{al.b1, ar.b1, bl.b1, br.b1};
    b2 = F4{al.b2, ar.b2, bl.b2, br.b2};
    a1 = F4{al.a1, ar.a1, bl.a1, br.a1};
    a2 = F4{al.a2, ar.a2, bl.a2, br.a2};
    z1 = F4{al.z1, ar.z1, bl.z1, br.z1};
    z2 = F4{al.z2, ar.z2, bl.z2, br.z2};
  }
  void store(Biquad& al, Biquad& ar, Biquad& bl, Biquad& br) const {
    al.z1 = z1[0];
    ar.z1 = z1[1];
    bl.z1 = z1[2];
    br.z1 = z1[3];
    al.z2 = z2[0];
    ar.z2 = z2[1];
    bl.z2 = z2[2];
    br.z2 = z2[3];
  }
  F4 step(F4 x) {
    const F4 y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

template <std::size_t N>
struct Sections {
  Section s[N];
  void load(const std::array<Biquad, N>& l, const std::array<Biquad, N>& r) {
    for (std::size_t i = 0; i < N; ++i) s[i].load(l[i], r[i]);
  }
  void store(std::array<Biquad, N>& l, std::array<Biquad, N>& r) const {
    for (std::size_t i = 0; i < N; ++i) s[i].store(l[i], r[i]);
  }
  F4 run(F4 x) {
    for (Section& section : s) x = section.step(x);
    return x;
  }
  // Zeros lanes' states below the floor, as ChannelState::settleTinyStates does.
  void settle() {
    for (Section& section : s) {
      const auto tiny = (absolute(section.z1) < ChannelState::kSettleFloor) &
                        (absolute(section.z2) < ChannelState::kSettleFloor);
      section.z1 = tiny ? F4{} : section.z1;
      section.z2 = tiny ? F4{} : section.z2;
    }
  }
};

// The crossover: low-pass sections in lanes 0 and 1, high-pass in lanes 2 and 3, all fed
// the same input, so one pass gives both bands.
struct Crossover {
  Sections<2> sections;
  void load(const ChannelState& l, const ChannelState& r) {
    for (std::size_t i = 0; i < 2; ++i)
      sections.s[i].load(l.crossoverLow[i], r.crossoverLow[i], l.crossoverHigh[i], r.crossoverHigh[i]);
  }
  void store(ChannelState& l, ChannelState& r) const {
    for (std::size_t i = 0; i < 2; ++i)
      sections.s[i].store(l.crossoverLow[i], r.crossoverLow[i], l.crossoverHigh[i], r.crossoverHigh[i]);
  }
  // x in lanes 0 and 1; returns low in lanes 0, 1 and high in lanes 2, 3.
  F4 run(F4 x) { return sections.run(__builtin_shufflevector(x, x, 0, 1, 0, 1)); }
  static F4 low(F4 bands) { return __builtin_shufflevector(bands, F4{}, 0, 1, 4, 4); }
  static F4 high(F4 bands) { return __builtin_shufflevector(bands, F4{}, 2, 3, 4, 4); }
};

inline F4 settled(F4 v) { return absolute(v) < ChannelState::kSettleFloor ? F4{} : v; }

// HarmonicGenerator::step on both lanes.
struct Generator {
  F4 dcCoef, prevShaped, prevOut, character, peak, peakDecay;

  void load(const HarmonicGenerator& l, const HarmonicGenerator& r) {
    dcCoef = pair(l.dcCoef, r.dcCoef);
    prevShaped = pair(l.prevShaped, r.prevShaped);
    prevOut = pair(l.prevOut, r.prevOut);
    character = pair(l.character, r.character);
    peak = pair(l.peak, r.peak);
    peakDecay = pair(l.peakDecay, r.peakDecay);
  }
  void store(HarmonicGenerator& l, HarmonicGenerator& r) const {
    l.prevShaped = prevShaped[0];
    r.prevShaped = prevShaped[1];
    l.prevOut = prevOut[0];
    r.prevOut = prevOut[1];
    l.peak = peak[0];
    r.peak = peak[1];
  }
  static F4 tanhUpTo3(F4 xf) {
    const D2 x = widen(xf);
    const D2 y = x * x;
    const D2 num = x * (34459425.0 + y * (4729725.0 + y * (135135.0 + y * (990.0 + y))));
    const D2 den = 34459425.0 + y * (16216200.0 + y * (945945.0 + y * (13860.0 + y * 45.0)));
    return narrow(num / den);
  }
  F4 step(F4 x) {
    peak = maximum(peak * peakDecay, absolute(x));
    const F4 m = maximum(splat(HarmonicGenerator::kLevelFloor), peak);
    const F4 u = x / m;
    const F4 even = absolute(u) - 0.6366f;
    const F4 odd = 2.0f * (tanhUpTo3(3.0f * u) / HarmonicGenerator::kTanh3 - u);
    const F4 shaped = m * (even + character * (odd - even));
    const F4 out = shaped - prevShaped + dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    return out;
  }
};

// HalfbandStage on both lanes: the history holds both channels' samples as doubles,
// twice over like the scalar stage's, so every fir reads one contiguous run.
template <std::size_t N>
struct Halfband {
  static constexpr std::size_t centre = (N - 1) / 2;
  static constexpr std::size_t length = N + 1;
  const double* coefficient = nullptr;
  D2 history[2 * length];
  std::size_t position = 0;

  void load(const HalfbandStage<N>& l, const HalfbandStage<N>& r) {
    coefficient = l.coefficients().data();
    position = static_cast<std::size_t>(l.writePosition());
    for (std::size_t i = 0; i < 2 * length; ++i) history[i] = D2{l.historySample(i), r.historySample(i)};
  }
  void store(HalfbandStage<N>& l, HalfbandStage<N>& r) const {
    for (std::size_t i = 0; i < 2 * length; ++i) {
      l.setHistorySample(i, static_cast<float>(history[i][0]));
      r.setHistorySample(i, static_cast<float>(history[i][1]));
    }
    l.setWritePosition(position);
    r.setWritePosition(position);
  }
  void push(F4 x) {
    position = position + 1 == length ? 0 : position + 1;
    history[position] = history[position + length] = widen(x);
  }
  void pushZero() {
    position = position + 1 == length ? 0 : position + 1;
    history[position] = history[position + length] = D2{};
  }
  F4 fir(std::size_t a) const {
    const D2* newest = &history[position + length - a];
    D2 sum{};
    for (std::size_t k = 1; k < centre; k += 2) sum += coefficient[k] * *(newest - k);
    sum += coefficient[centre] * *(newest - centre);
    for (std::size_t k = centre + 1; k < N; k += 2) sum += coefficient[k] * *(newest - k);
    return narrow(sum);
  }
  // fir(a) of an interpolating stage, whose history alternates samples and inserted
  // zeros: with the newest sample a real one only the centre tap meets a sample
  // (firCentre), with the newest a zero only the odd taps do (firOdd). The terms left
  // out are exact zeros, so the sums are the same bits as fir's.
  F4 firCentre(std::size_t a) const {
    const D2* newest = &history[position + length - a];
    return narrow(D2{} + coefficient[centre] * *(newest - centre));
  }
  F4 firOdd(std::size_t a) const {
    const D2* newest = &history[position + length - a];
    D2 sum{};
    for (std::size_t k = 1; k < N; k += 2) sum += coefficient[k] * *(newest - k);
    return narrow(sum);
  }
};

// Oversampler::process on both lanes.
struct Oversampling {
  Halfband<65> up1;
  Halfband<17> up2, down1;
  Halfband<65> down2;

  void load(const Oversampler& l, const Oversampler& r) {
    up1.load(l.up1, r.up1);
    up2.load(l.up2, r.up2);
    down1.load(l.down1, r.down1);
    down2.load(l.down2, r.down2);
  }
  void store(Oversampler& l, Oversampler& r) const {
    up1.store(l.up1, r.up1);
    up2.store(l.up2, r.up2);
    down1.store(l.down1, r.down1);
    down2.store(l.down2, r.down2);
  }
  F4 process(F4 x, Generator& generator) {
    up1.push(x);
    up1.pushZero();
    const F4 u0 = 2.0f * up1.firCentre(1);
    const F4 u1 = 2.0f * up1.firOdd(0);
    up2.push(u0);
    up2.pushZero();
    const F4 r0 = 2.0f * up2.firCentre(1);
    const F4 r1 = 2.0f * up2.firOdd(0);
    up2.push(u1);
    up2.pushZero();
    const F4 r2 = 2.0f * up2.firCentre(1);
    const F4 r3 = 2.0f * up2.firOdd(0);
    const F4 g0 = generator.step(r0);
    const F4 g1 = generator.step(r1);
    const F4 g2 = generator.step(r2);
    const F4 g3 = generator.step(r3);
    down1.push(g0);
    const F4 w0 = down1.fir(0);
    down1.push(g1);
    down1.push(g2);
    const F4 w1 = down1.fir(0);
    down1.push(g3);
    down2.push(w0);
    const F4 s = down2.fir(0);
    down2.push(w1);
    return s;
  }
};

}  // namespace qor::lanes
