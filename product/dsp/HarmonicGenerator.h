#pragma once

#include "product/dsp/Tanh.h"

namespace qor {

// The generator's per-sample constants at the rate fg it runs at (the base rate, or 4x
// in HQ): a 10 ms release of the peak follower and a 5 Hz DC blocker.
struct GeneratorTimes {
  float peakDecay, dcCoef;
  static GeneratorTimes at(double fg);
};

namespace QOR_SIMD {

// Level-independent waveshaper, one channel per lane. The input is divided by its
// running peak (10 ms release, never below 0.01), shaped, and multiplied back, so the
// harmonics follow the level linearly. Character blends full-wave rectification (even
// harmonics) into the residue of a tanh saturation (odd harmonics); a 5 Hz DC blocker
// removes the offset that rectification leaves.
// Silence does not shape to 0: below the level floor it shapes to the floor's offset
// 0.01 * -0.6366 * (1 - character), which the DC blocker removes. rest() therefore
// starts the blocker with that offset as its previous input: silence then gives exact
// zeros from the first sample instead of a faint transient decaying at 5 Hz.
template <class V>
struct HarmonicGenerator {
  V dcCoef{};
  V prevShaped{};  // last shaped value before DC blocking
  V prevOut{};     // last DC-blocked output
  V character{};   // 0..1, set every block
  V peak{};
  V peakDecay{};  // per-sample decay of the peak follower

  void prepare(const GeneratorTimes& t) {
    peakDecay = V{} + t.peakDecay;
    dcCoef = V{} + t.dcCoef;
    peak = prevShaped = prevOut = character = V{};
  }

  // The state silence leaves at this character.
  void rest(float characterNow) {
    character = V{} + characterNow;
    peak = prevOut = V{};
    prevShaped = shape(V{}, V{} + kLevelFloor);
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
    // In groups of one register's samples, three apart in time in one loop: the peaks
    // of a group, the shaping of the group before (whose peaks are known) and the DC
    // blocking of the one before that (which is shaped). The peak follower and the DC
    // blocker are chains of their own and the shaping needs no sample before, so the
    // processor overlaps all three.
    constexpr std::uint32_t group = sizeof(V) != sizeof(F4) ? 1 : kWideRegisters ? 4 : 2;
    constexpr std::uint32_t ring = 4 * group;  // levels kept: this group's and the one before
    V peakNow = peak, shapedBefore = prevShaped, outBefore = prevOut;  // in registers: x might alias them
    const V decay = peakDecay, dc = dcCoef;
    V m[ring];
    auto peakStep = [&](std::uint32_t i) {
      peakNow = maximum(peakNow * decay, absolute(x[i]));
      m[i % ring] = maximum(V{} + kLevelFloor, peakNow);
    };
    auto dcStep = [&](std::uint32_t i) {
      const V out = x[i] - shapedBefore + dc * outBefore;  // the DC blocker of step()
      shapedBefore = x[i];
      outBefore = x[i] = out;
      if (i == settleAfter) outBefore = whereBelow(outBefore, settleFloor);
    };
    std::uint32_t i = 0;
    for (; i + group <= n; i += group) {
      for (std::uint32_t k = 0; k < group; ++k) peakStep(i + k);
      if (i >= group) shapeGroup(x + i - group, m + (i - group) % ring);
      if (i >= 2 * group)
        for (std::uint32_t k = 0; k < group; ++k) dcStep(i - 2 * group + k);
    }
    // The last samples short of a group, then what is left to shape and to block.
    const std::uint32_t full = i;
    for (; i < n; ++i) peakStep(i);
    if (full >= group) shapeGroup(x + full - group, m + (full - group) % ring);
    for (std::uint32_t j = full; j < n; ++j) x[j] = shape(x[j], m[j % ring]);
    for (std::uint32_t j = full >= 2 * group ? full - 2 * group : 0; j < n; ++j) dcStep(j);
    peak = peakNow;
    prevShaped = shapedBefore;
    prevOut = outBefore;
  }

  // x shaped at the level m (the running peak, at least the floor).
  V shape(V x, V m) const { return shapeLanes(x, m, character); }

private:
  template <class P>
  static P shapeLanes(P x, P m, P characterNow) {
    const P u = x / m;                                        // |u| <= 1: the peak includes this sample
    const P even = absolute(u) - 0.6366f;                     // rectified sine minus its mean (2 / pi)
    const P odd = 2.0f * (tanhUpTo3(3.0f * u) / kTanh3 - u);  // what saturation adds
    return m * (even + characterNow * (odd - even));
  }

  V blockDc(V shaped) {
    const V out = shaped - prevShaped + dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    return out;
  }

  // shape() on one group of run()'s samples, x[0 .. group - 1] at the levels m[0 ..].
  // Stereo samples (lanes 0 and 1 of F4) are packed two or four to a register; both
  // channels share the character.
  void shapeGroup(V* x, const V* m) const {
    if constexpr (sizeof(V) == sizeof(F4) && kWideRegisters) {
      const F8 s = shapeLanes(quad(x), quad(m), F8{} + character[0]);
      x[0] = __builtin_shufflevector(s, F8{}, 0, 1, 8, 8);
      x[1] = __builtin_shufflevector(s, F8{}, 2, 3, 8, 8);
      x[2] = __builtin_shufflevector(s, F8{}, 4, 5, 8, 8);
      x[3] = __builtin_shufflevector(s, F8{}, 6, 7, 8, 8);
    } else if constexpr (sizeof(V) == sizeof(F4)) {
      const F4 s = shapeLanes(__builtin_shufflevector(x[0], x[1], 0, 1, 4, 5),
                              __builtin_shufflevector(m[0], m[1], 0, 1, 4, 5), F4{} + character[0]);
      x[0] = __builtin_shufflevector(s, F4{}, 0, 1, 4, 4);
      x[1] = __builtin_shufflevector(s, F4{}, 2, 3, 4, 4);
    } else {
      x[0] = shape(x[0], m[0]);
    }
  }

  // Lanes 0 and 1 of four stereo samples in one register.
  static F8 quad(const F4* v) {
    return __builtin_shufflevector(__builtin_shufflevector(v[0], v[1], 0, 1, 4, 5),
                                   __builtin_shufflevector(v[2], v[3], 0, 1, 4, 5), 0, 1, 2, 3, 4, 5, 6, 7);
  }

public:
  static constexpr float kLevelFloor = 0.01f;    // below this peak the normalisation stops
  static constexpr float kTanh3 = 0.995054754f;  // tanh(3) in float
};

}  // namespace QOR_SIMD

}  // namespace qor
