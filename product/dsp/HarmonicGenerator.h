#pragma once

#include "product/dsp/Tanh.h"

#include <algorithm>
#include <cmath>

namespace qor {

// Level-independent waveshaper of one channel. The input is divided by its running peak
// (10 ms release, never below 0.01), shaped, and multiplied back, so the harmonics follow
// the level linearly. Character blends full-wave rectification (even harmonics) into the
// residue of a tanh saturation (odd harmonics); a 5 Hz DC blocker removes the offset that
// rectification leaves. Runs at the generator rate fg (the base rate, or 4x in HQ).
// Silence does not shape to 0: below the level floor it shapes to the floor's offset
// 0.01 * -0.6366 * (1 - character), which the DC blocker removes. rest() therefore
// starts the blocker with that offset as its previous input: silence then gives exact
// zeros from the first sample instead of a faint transient decaying at 5 Hz.
struct HarmonicGenerator {
  float dcCoef = 0.0f;
  float prevShaped = 0.0f;  // last shaped value before DC blocking
  float prevOut = 0.0f;     // last DC-blocked output
  float character = 0.0f;   // 0..1, set every block
  float peak = 0.0f;
  float peakDecay = 0.0f;  // per-sample decay of the peak follower

  void prepare(double fg) {
    peakDecay = static_cast<float>(std::exp(-1000.0 / (fg * 10.0)));
    dcCoef = static_cast<float>(std::exp(-2.0 * 3.14159265358979323846 * 5.0 / fg));
    peak = prevShaped = prevOut = character = 0.0f;
  }

  // The state silence leaves at this character.
  void rest(float characterNow) {
    character = characterNow;
    peak = prevOut = 0.0f;
    prevShaped = shape(0.0f, kLevelFloor);
  }

  float step(float x) {
    peak = std::max(peak * peakDecay, std::fabs(x));
    const float shaped = shape(x, std::max(kLevelFloor, peak));
    const float out = shaped - prevShaped + dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    return out;
  }

  // x shaped at the level m (the running peak, at least the floor).
  float shape(float x, float m) const {
    const float u = x / m;                                        // |u| <= 1: the peak includes this sample
    const float even = std::fabs(u) - 0.6366f;                    // rectified sine minus its mean (2 / pi)
    const float odd = 2.0f * (tanhUpTo3(3.0f * u) / kTanh3 - u);  // what saturation adds
    return m * (even + character * (odd - even));
  }

  static constexpr float kLevelFloor = 0.01f;    // below this peak the normalisation stops
  static constexpr float kTanh3 = 0.995054754f;  // tanh(3) in float
};

}  // namespace qor
