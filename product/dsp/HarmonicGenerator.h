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
    const V shaped = shape(x, maximum(V{} + kLevelFloor, peak));
    const V out = shaped - prevShaped + dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    return out;
  }

  // x shaped at the level m (the running peak, at least the floor).
  V shape(V x, V m) const {
    const V u = x / m;                                        // |u| <= 1: the peak includes this sample
    const V even = absolute(u) - 0.6366f;                     // rectified sine minus its mean (2 / pi)
    const V odd = 2.0f * (tanhUpTo3(3.0f * u) / kTanh3 - u);  // what saturation adds
    return m * (even + character * (odd - even));
  }

  static constexpr float kLevelFloor = 0.01f;    // below this peak the normalisation stops
  static constexpr float kTanh3 = 0.995054754f;  // tanh(3) in float
};

}  // namespace QOR_SIMD

}  // namespace qor
