#pragma once

#include "product/dsp/Tanh.h"

namespace qor {

// The generator's per-sample constants at the rate fg it runs at (the base rate, or 4x
// in HQ): a 10 ms release of the peak follower, a 5 Hz DC blocker, and Reach's 20 ms
// power averages and 20 ms glide.
struct GeneratorTimes {
  float peakDecay, dcCoef;
  float powerCoef, reachGlide;
  static GeneratorTimes at(double fg);
  // Reach's order scale at Frequency f: 2 pi fT / fg, where fT = min(300 Hz, 3 f) is
  // where its harmonics are placed; the order it picks for a note of w radians per
  // sample is scale / w.
  static float reachScale(double frequency, double fg);
};

namespace QOR_SIMD {

// The register the generator packs samples into: lanes 0 and 1 of stereo samples, two
// or four to a register, or the one float.
template <class V>
struct PackedOf {
  using Type = V;
};
template <>
struct PackedOf<F4> {
  using Type = WideF;
};

// Level-independent waveshaper, one channel per lane. The input is divided by its
// running peak (10 ms release, never below 0.01), shaped, and multiplied back, so the
// harmonics follow the level linearly. Character blends full-wave rectification (even
// harmonics) into the residue of a tanh saturation (odd harmonics); a 5 Hz DC blocker
// removes the offset that rectification leaves.
// Reach (0..1) crossfades that shape into one that places the harmonics where small
// speakers play them, whatever the note: the input divided by its RMS amplitude (a 20 ms
// power average) is a cosine of the note's phase, and Chebyshev polynomials of it give
// single harmonics: T_n(cos p) = cos(n p). The note's frequency w comes from the ratio of
// the power of its sample-to-sample slope to its own power (for a sine 4 sin^2(w / 2)),
// and the odd order nearest fT / f (3 to 11) takes the weight, shared between the two
// nearest odd orders at constant power. Low notes get high orders, notes near Frequency
// the third. Only odd orders: an odd shape makes no sum or difference tones between two
// notes (the even rectification makes its strongest intermodulation at the sum).
// Silence does not shape to 0: below the level floor it shapes to the floor's offset
// 0.01 * -0.6366 * (1 - character), which the DC blocker removes. rest() therefore
// starts the blocker with that offset as its previous input: silence then gives exact
// zeros from the first sample instead of a faint transient decaying at 5 Hz.
template <class V>
struct HarmonicGenerator {
  static constexpr std::uint32_t kSpan = 64;  // samples Reach's weights glide over
  V dcCoef{};
  V prevShaped{};  // last shaped value before DC blocking
  V prevOut{};     // last DC-blocked output
  V character{};   // 0..1, set every block
  V peak{};
  V peakDecay{};  // per-sample decay of the peak follower
  // Reach: the target (set every block) and the gliding value, the note's power and its
  // slope's power, the previous input, and the order scale (GeneratorTimes::reachScale).
  float reachTarget = 0.0f;
  float reachNow = 0.0f;
  V power{}, slopePower{}, previous{};
  V orderScale{};
  float powerCoef = 0.0f, reachGlide = 0.0f;
  V weightFrom[5]{}, weightStep[5]{};  // the order's weights where the span began, and per sample
  std::uint32_t weightPhase = 0;       // samples into the span

  void prepare(const GeneratorTimes& t) {
    peakDecay = V{} + t.peakDecay;
    dcCoef = V{} + t.dcCoef;
    powerCoef = t.powerCoef;
    reachGlide = t.reachGlide;
    peak = prevShaped = prevOut = character = V{};
    power = slopePower = previous = V{};
    reachTarget = reachNow = 0.0f;
    restWeights();
  }

  // The order's weights of silence (the third), not gliding.
  void restWeights() {
    orderWeights(V{}, V{}, V{}, weightFrom);
    for (V& v : weightStep) v = V{};
    weightPhase = 0;
  }

  // The state silence leaves at this character and Reach.
  void rest(float characterNow, float reach = 0.0f) {
    character = V{} + characterNow;
    reachTarget = reachNow = reach;
    peak = prevOut = V{};
    power = slopePower = previous = V{};
    restWeights();
    const V still = shape(V{}, V{} + kLevelFloor);
    prevShaped = reachNow != 0.0f ? reached(still, V{}, reachNow) : still;
  }

  V step(V x) {
    peak = maximum(peak * peakDecay, absolute(x));
    return blockDc(shape(x, maximum(V{} + kLevelFloor, peak)));
  }

  // step() on n samples in place, in time order. The shaping does not depend on the
  // samples before, so it runs over several samples side by side, with all the lanes of
  // the widest registers (two or four stereo samples); only the peak follower and the DC
  // blocker run sample after sample. After the sample at index settleAfter (none when it
  // is n or more), the lanes of prevOut below settleFloor are zeroed.
  void run(V* x, std::uint32_t n, std::uint32_t settleAfter, float settleFloor) {
    // At Reach 0, settled, the path is the one without it, to the bit.
    if (reachNow == 0.0f && reachTarget == 0.0f)
      runPlain(x, n, settleAfter, settleFloor);
    else
      runReach(x, n, settleAfter, settleFloor);
  }

  // x shaped at the level m (the running peak, at least the floor).
  V shape(V x, V m) const { return shapeLanes(x, m, character); }

private:
  void runPlain(V* x, std::uint32_t n, std::uint32_t settleAfter, float settleFloor) {
    // In groups of kWays registers' samples, three apart in time in one loop: the peaks
    // of a group, the shaping of the group before (whose peaks are known) and the DC
    // blocking of the one before that (which is shaped). The peak follower and the DC
    // blocker are chains of their own and the shaping needs no sample before, so the
    // processor overlaps all three. The shaped samples wait for the DC blocker packed as
    // they were shaped.
    constexpr std::uint32_t group = kGroup * kWays;
    constexpr std::uint32_t ring = 4 * group;  // peaks kept: this group's and the one before
    V peakNow = peak, shapedBefore = prevShaped, outBefore = prevOut;  // in registers: x might alias them
    const V decay = peakDecay, dc = dcCoef;
    V peaks[ring];
    Packed shaped[ring / kGroup];
    auto peakStep = [&](std::uint32_t i) {
      peakNow = maximum(peakNow * decay, absolute(x[i]));
      peaks[i % ring] = peakNow;
    };
    auto shapePacks = [&](std::uint32_t b, std::uint32_t packs) __attribute__((always_inline)) {
      for (std::uint32_t q = 0; q < packs; ++q) {
        const std::uint32_t j = (b + q * kGroup) % ring;
        const auto level = maximum(Packed{} + kLevelFloor, pack(peaks + j));
        shaped[j / kGroup] = shapeLanes(pack(x + b + q * kGroup), level, broadcastCharacter());
      }
    };
    auto dcStep = [&](std::uint32_t i) {
      const V in = staged(shaped[(i % ring) / kGroup], i % kGroup);
      const V out = in - shapedBefore + dc * outBefore;  // the DC blocker of step()
      shapedBefore = in;
      outBefore = x[i] = out;
      if (i == settleAfter) outBefore = whereBelow(outBefore, settleFloor);
    };
    std::uint32_t i = 0;
    for (; i + group <= n; i += group) {
      for (std::uint32_t k = 0; k < group; ++k) peakStep(i + k);
      if (i >= group) shapePacks(i - group, kWays);
      if (i >= 2 * group)
        for (std::uint32_t k = 0; k < group; ++k) dcStep(i - 2 * group + k);
    }
    // The last samples short of a group, then what is left to shape and to block.
    const std::uint32_t full = i;
    for (; i < n && i < full + group; ++i) peakStep(i);
    if (full >= group) shapePacks(full - group, kWays);
    std::uint32_t j = full;
    for (; j + kGroup <= n; j += kGroup) shapePacks(j, 1);
    for (; j < n; ++j) {
      const V one = shape(x[j], maximum(V{} + kLevelFloor, peaks[j % ring]));
      setStaged(shaped[(j % ring) / kGroup], j % kGroup, one);
    }
    for (j = full >= 2 * group ? full - 2 * group : 0; j < n; ++j) dcStep(j);
    peak = peakNow;
    prevShaped = shapedBefore;
    prevOut = outBefore;
  }

  // run() with Reach, in the groups of runPlain(), three apart in time in one loop: the
  // measures of a group (its peaks, the note's power and slope power, Reach's glide and
  // where each sample is in its span of weights), the shaping of the group before, both
  // shapes side by side, and the DC blocking of the one before that.
  void runReach(V* x, std::uint32_t n, std::uint32_t settleAfter, float settleFloor) {
    constexpr std::uint32_t group = kGroup * kReachWays;
    constexpr std::uint32_t ring = 4 * group;
    V peakNow = peak, shapedBefore = prevShaped, outBefore = prevOut;  // in registers: x might alias them
    const V decay = peakDecay, dc = dcCoef;
    // The note's power and its slope's power: in one register for stereo samples (lanes 0,
    // 1 and 2, 3), as their chains take the same steps.
    constexpr bool joined = kGroup != 1;
    V powerNow = power, slopeNow = slopePower, before = previous;
    if constexpr (joined) powerNow = join(power, slopePower);
    float reachCurrent = reachNow;
    const float target = reachTarget, glide = reachGlide, averaging = powerCoef, keep = 1.0f - powerCoef;
    // Per sample: the peak, the note's power, Reach, the place in the span (1 to kSpan)
    // and which of the two spans in flight it belongs to; the shaped samples wait for the
    // DC blocker packed.
    V peaks[ring], p[ring], slopes[joined ? 1 : ring];
    Packed shaped[ring / kGroup];
    float r[ring], at[ring];
    std::uint8_t span[ring];
    // The weights glide in spans of kSpan samples, counted from the reset, so any block
    // split gives the same bits: a span's weights where it began and their step per
    // sample, for the span being measured and the one before (still being shaped).
    // Also packed like the samples.
    using G = Packed;
    V spanFrom[2][5], spanStep[2][5], from[5];
    G packedFrom[2][5], packedStep[2][5];
    std::uint8_t current = 0;
    std::uint32_t phase = weightPhase;
    for (int k = 0; k < 5; ++k) {
      from[k] = spanFrom[0][k] = weightFrom[k];
      spanStep[0][k] = weightStep[k];
      packedFrom[0][k] = pairs(from[k]);
      packedStep[0][k] = pairs(spanStep[0][k]);
    }
    auto measure = [&](std::uint32_t i) {
      const std::uint32_t j = i % ring;
      peakNow = maximum(peakNow * decay, absolute(x[i]));
      peaks[j] = peakNow;
      const V slope = x[i] - before;
      before = x[i];
      if constexpr (joined) {
        const V both = join(x[i], slope);
        powerNow = powerNow * keep + (both * both) * averaging;
      } else {
        powerNow = powerNow * keep + (x[i] * x[i]) * averaging;
        slopeNow = slopeNow * keep + (slope * slope) * averaging;
      }
      if (reachCurrent != target) {
        reachCurrent += (target - reachCurrent) * glide;
        if (absolute(target - reachCurrent) < 0.0001f) reachCurrent = target;
      }
      p[j] = powerNow;
      if constexpr (!joined) slopes[j] = slopeNow;
      r[j] = reachCurrent;
    };
    // Where samples i0 .. i0 + count - 1 are in their spans; a span's weights are worked
    // out at its first sample.
    auto place = [&](std::uint32_t i0, std::uint32_t count) {
      const std::uint32_t j0 = i0 % ring;
      if (phase != 0 && phase + count < kSpan) {  // inside one span
        for (std::uint32_t t = 0; t < count; ++t) {
          at[j0 + t] = static_cast<float>(phase + 1 + t);
          span[j0 + t] = current;
        }
        phase += count;
        return;
      }
      for (std::uint32_t t = 0; t < count; ++t) {
        const std::uint32_t j = j0 + t;
        if (phase == 0) {
          V to[5];
          if constexpr (joined)
            orderWeights(first(p[j]), second(p[j]), orderScale, to);
          else
            orderWeights(p[j], slopes[j], orderScale, to);
          current ^= 1;
          for (int k = 0; k < 5; ++k) {
            spanFrom[current][k] = from[k];
            spanStep[current][k] = (to[k] - from[k]) * (1.0f / kSpan);
            packedFrom[current][k] = pairs(from[k]);
            packedStep[current][k] = pairs(spanStep[current][k]);
          }
        }
        ++phase;
        at[j] = static_cast<float>(phase);
        span[j] = current;
        if (phase == kSpan) {
          for (int k = 0; k < 5; ++k)
            from[k] = spanFrom[current][k] + spanStep[current][k] * static_cast<float>(kSpan);
          phase = 0;
        }
      }
    };
    // The shape and Reach's of the ways packs of samples at b, crossfaded by Reach; the
    // shape is left out where Reach is 1 throughout, as it is not heard.
    auto reachPacks = [&]<std::uint32_t ways>(std::uint32_t b) __attribute__((always_inline)) {
      // The weights, from + step * place, are formed where they are used.
      const G* wFrom[ways];
      const G* wStep[ways];
      G samples[ways], z[ways], levels[ways], places[ways], eachFrom[ways][5], eachStep[ways][5];
      bool whole = true;
      for (std::uint32_t q = 0; q < ways; ++q) {
        const std::uint32_t j = (b + q * kGroup) % ring;
        if (span[j] == span[j + kGroup - 1]) {  // one span: the places count up from the first
          places[q] = G{} + at[j] + ramp();
          wFrom[q] = packedFrom[span[j]];
          wStep[q] = packedStep[span[j]];
        } else {
          V f[5][kGroup], t[5][kGroup];
          for (std::uint32_t u = 0; u < kGroup; ++u)
            for (int k = 0; k < 5; ++k) {
              f[k][u] = spanFrom[span[j + u]][k];
              t[k][u] = spanStep[span[j + u]][k];
            }
          for (int k = 0; k < 5; ++k) {
            eachFrom[q][k] = pack(f[k]);
            eachStep[q][k] = pack(t[k]);
          }
          places[q] = spread(at + j);
          wFrom[q] = eachFrom[q];
          wStep[q] = eachStep[q];
        }
        samples[q] = pack(x + b + q * kGroup);
        levels[q] = pack(p + j);
        for (std::uint32_t u = 0; u < kGroup; ++u) whole = whole && r[j + u] == 1.0f;
      }
      reachLanes<G, ways>(samples, levels, wFrom, wStep, places, z);
      for (std::uint32_t q = 0; q < ways; ++q) {
        const std::uint32_t j = (b + q * kGroup) % ring;
        if (whole) {
          shaped[j / kGroup] = z[q];
        } else {
          const G level = maximum(G{} + kLevelFloor, pack(peaks + j));
          const G s = shapeLanes(samples[q], level, broadcastCharacter());
          const G reach = spread(r + j);
          shaped[j / kGroup] = reach == 1.0f ? z[q] : s + reach * (z[q] - s);
        }
      }
    };
    // One sample short of a pack, on its own.
    auto reachOne = [&](std::uint32_t i) {
      const std::uint32_t j = i % ring;
      const V* wFrom[1] = {spanFrom[span[j]]};
      const V* wStep[1] = {spanStep[span[j]]};
      const V placeHere[1] = {V{} + at[j]};
      V z[1];
      reachLanes<V, 1>(x + i, p + j, wFrom, wStep, placeHere, z);
      const V s = shape(x[i], maximum(V{} + kLevelFloor, peaks[j]));
      setStaged(shaped[j / kGroup], j % kGroup, reached(s, z[0], r[j]));
    };
    auto dcStep = [&](std::uint32_t i) {
      const V in = staged(shaped[(i % ring) / kGroup], i % kGroup);
      const V out = in - shapedBefore + dc * outBefore;  // the DC blocker of step()
      shapedBefore = in;
      outBefore = x[i] = out;
      if (i == settleAfter) outBefore = whereBelow(outBefore, settleFloor);
    };
    std::uint32_t i = 0;
    for (; i + group <= n; i += group) {
      for (std::uint32_t k = 0; k < group; ++k) measure(i + k);
      place(i, group);
      if (i >= group) reachPacks.template operator()<kReachWays>(i - group);
      if (i >= 2 * group)
        for (std::uint32_t k = 0; k < group; ++k) dcStep(i - 2 * group + k);
    }
    const std::uint32_t full = i;
    for (; i < n && i < full + group; ++i) measure(i);
    place(full, i - full);
    if (full >= group) reachPacks.template operator()<kReachWays>(full - group);
    std::uint32_t j = full;
    for (; j + kGroup <= n; j += kGroup) reachPacks.template operator()<1>(j);
    for (; j < n; ++j) reachOne(j);
    for (j = full >= 2 * group ? full - 2 * group : 0; j < n; ++j) dcStep(j);
    if constexpr (joined) {
      slopeNow = second(powerNow);
      powerNow = first(powerNow);
    }
    if (n > settleAfter) {
      powerNow = whereBelow(powerNow, settleFloor);
      slopeNow = whereBelow(slopeNow, settleFloor);
    }
    power = powerNow;
    slopePower = slopeNow;
    previous = before;
    reachNow = reachCurrent;
    for (int k = 0; k < 5; ++k) {
      weightFrom[k] = from[k];
      weightStep[k] = spanStep[current][k];
    }
    weightPhase = phase;
    peak = peakNow;
    prevShaped = shapedBefore;
    prevOut = outBefore;
  }

  // A pack: samples side by side, lanes 0 and 1 of two or four stereo samples in one
  // register (both channels share the character), or the one sample.
  using Packed = typename PackedOf<V>::Type;
  static constexpr std::uint32_t kGroup = sizeof(V) != sizeof(F4) ? 1 : kWideRegisters ? 4 : 2;
  // Packs shaped in one group of runPlain() and runReach(): enough for the processor to
  // overlap their long chains of steps. Reach's chains need more registers: with four
  // samples to a register, two packs would run out of them.
  static constexpr std::uint32_t kWays = 2;
  static constexpr std::uint32_t kReachWays = kGroup == 4 ? 1 : 2;
  static Packed pack(const V* v) {
    if constexpr (kGroup == 1)
      return v[0];
    else if constexpr (kGroup == 4)
      return quad(v);
    else
      return __builtin_shufflevector(v[0], v[1], 0, 1, 4, 5);
  }
  // Lanes 0 and 1 of v in every sample's place.
  static auto pairs(V v) {
    if constexpr (kGroup == 1)
      return v;
    else if constexpr (kGroup == 4)
      return __builtin_shufflevector(v, v, 0, 1, 0, 1, 0, 1, 0, 1);
    else
      return __builtin_shufflevector(v, v, 0, 1, 0, 1);
  }
  // One value per sample, in both its lanes.
  static auto spread(const float* s) {
    if constexpr (kGroup == 1)
      return V{} + s[0];
    else if constexpr (kGroup == 4)
      return F8{s[0], s[0], s[1], s[1], s[2], s[2], s[3], s[3]};
    else
      return F4{s[0], s[0], s[1], s[1]};
  }
  // 0, 1, ... per sample, in both its lanes.
  static auto ramp() {
    if constexpr (kGroup == 1)
      return V{};
    else if constexpr (kGroup == 4)
      return F8{0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f};
    else
      return F4{0.0f, 0.0f, 1.0f, 1.0f};
  }
  // Sample t of a pack, with lanes 2 and 3 zero, and set.
  static V staged(const Packed& s, std::uint32_t t) {
    if constexpr (kGroup == 1)
      return s;
    else
      return V{s[2 * t], s[2 * t + 1], 0.0f, 0.0f};
  }
  static void setStaged(Packed& s, std::uint32_t t, V v) {
    if constexpr (kGroup == 1) {
      s = v;
    } else {
      s[2 * t] = v[0];
      s[2 * t + 1] = v[1];
    }
  }
  Packed broadcastCharacter() const { return Packed{} + lane0(character); }

  // Lanes 0 and 1 of a and of b in one register, and back.
  static V join(V a, V b) { return __builtin_shufflevector(a, b, 0, 1, 4, 5); }
  static V first(V v) { return __builtin_shufflevector(v, V{}, 0, 1, 4, 4); }
  static V second(V v) { return __builtin_shufflevector(v, V{}, 2, 3, 4, 4); }
  static float lane0(V v) {
    if constexpr (kGroup == 1)
      return v;
    else
      return v[0];
  }

  template <class P>
  static P shapeLanes(P x, P m, P characterNow) {
    const P u = x / m;                                        // |u| <= 1: the peak includes this sample
    const P even = absolute(u) - 0.6366f;                     // rectified sine minus its mean (2 / pi)
    const P odd = 2.0f * (tanhUpTo3(3.0f * u) / kTanh3 - u);  // what saturation adds
    return m * (even + characterNow * (odd - even));
  }

  // The crossfade from the shape to Reach's (Reach's alone at 1).
  static V reached(V shaped, V reachShaped, float reach) {
    return reach == 1.0f ? reachShaped : shaped + reach * (reachShaped - shaped);
  }

  // The weights of the odd orders 3 to 11 for a note of this power and slope power: the
  // order fT / f = scale / w, w = sqrt(slope / power), as k = (order - 1) / 2 from 1 to
  // 5, shared between the two nearest at constant power, times Reach's gain.
  static void orderWeights(V power, V slope, V scale, V* w) {
    const V one = V{} + 1.0f;
    V k = (scale * roots(power / maximum(slope, power * 1e-8f + 1e-30f)) - 1.0f) * 0.5f;
    k = k < one ? one : k;
    k = k > 5.0f * one ? 5.0f * one : k;
    V norm{};
    for (int i = 0; i < 5; ++i) {
      w[i] = tent(k - static_cast<float>(i + 1));
      norm += w[i] * w[i];
    }
    const V gain = kReachGain / roots(norm);
    for (int i = 0; i < 5; ++i) w[i] *= gain;
  }

  // Reach's shape of x, whose power is power: the weighted odd Chebyshev polynomials of x
  // over its RMS amplitude, times that amplitude. On several registers at once, step by
  // step, so their chains of steps overlap.
  // The weights are wFrom + wStep * place, order by order.
  template <class P, std::uint32_t K>
  static void reachLanes(const P* x, const P* power, const P* const* wFrom, const P* const* wStep,
                         const P* place, P* out) {
    P scaled[K], inverse[K], u2[K], older[K], newer[K], sum[K];
    const P one = P{} + 1.0f;
    for (std::uint32_t k = 0; k < K; ++k) {
      scaled[k] = maximum(2.0f * power[k], P{} + kLevelFloor * kLevelFloor);
      inverse[k] = 1.0f / roots(scaled[k]);
      P u = x[k] * inverse[k];
      u = u < -one ? -one : u;
      u = u > one ? one : u;
      u2[k] = 2.0f * u;
      older[k] = u;                 // T1
      newer[k] = u2[k] * u - 1.0f;  // T2
    }
    // T(n + 1) = 2 u T(n) - T(n - 1), into the older of the two; the odd ones are summed.
    auto next = [&](P* into, const P* last) {
      for (std::uint32_t k = 0; k < K; ++k) into[k] = u2[k] * last[k] - into[k];
    };
    next(older, newer);  // T3
    for (std::uint32_t k = 0; k < K; ++k) sum[k] = (wFrom[k][0] + wStep[k][0] * place[k]) * older[k];
    for (int order = 1; order < 5; ++order) {
      next(newer, older);  // T4, T6, T8, T10
      next(older, newer);  // T5, T7, T9, T11
      for (std::uint32_t k = 0; k < K; ++k)
        sum[k] = sum[k] + (wFrom[k][order] + wStep[k][order] * place[k]) * older[k];
    }
    for (std::uint32_t k = 0; k < K; ++k)
      out[k] = (scaled[k] * inverse[k]) * sum[k];  // the amplitude sqrt(2 power), or the floor
  }

  // 1 - |d| where |d| < 1, else 0.
  template <class P>
  static P tent(P d) {
    const P t = 1.0f - absolute(d);
    return t < 0.0f ? P{} : t;
  }

  template <class P>
  static P roots(P v) {
    if constexpr (sizeof(P) == sizeof(float)) {
      return __builtin_sqrtf(v);
    } else {
      if constexpr (sizeof(P) == sizeof(F8))
        return __builtin_ia32_sqrtps256(v);
      else
        return __builtin_ia32_sqrtps(v);
    }
  }

  V blockDc(V shaped) {
    const V out = shaped - prevShaped + dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    return out;
  }

  // Lanes 0 and 1 of four stereo samples in one register.
  static F8 quad(const F4* v) {
    return __builtin_shufflevector(__builtin_shufflevector(v[0], v[1], 0, 1, 4, 5),
                                   __builtin_shufflevector(v[2], v[3], 0, 1, 4, 5), 0, 1, 2, 3, 4, 5, 6, 7);
  }

public:
  static constexpr float kLevelFloor = 0.01f;    // below this peak the normalisation stops
  static constexpr float kTanh3 = 0.995054754f;  // tanh(3) in float
  static constexpr float kReachGain = 1.4f;      // Reach's harmonics against the note's level
};

}  // namespace QOR_SIMD

}  // namespace qor
