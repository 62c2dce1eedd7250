#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/ParamValues.h"
#include "product/dsp/HarmonicGenerator.h"

namespace qor {

// What the engine derives from the plain control values (Hz, %, dB, 0/1) before the
// per-sample work: smoothed targets and the per-block values. Computed in double and
// compiled once for every instruction set, so both builds start from the same floats.
struct Targets {
  float amount, subGain, smallSpeaker, mix, deltaFactor, character, tone;
  float outputGain, clipGuard, match, monoBass;  // Output as a factor; the toggles as 0 or 1
  float reach;                                   // 0..1
  static Targets fromValues(const ParamValues& controls);
};

// The filters that follow Frequency f at the rate fs: the crossover and the harmonic
// band's lower edge at fc = min(0.45 fs, f), the band's upper edge at fb = min(0.45 fs,
// 6 f), and the pole of the one-pole tone split at the band's geometric middle. The
// sections in double; the float ones are these rounded.
struct FrequencyDesign {
  BiquadDesign64 lowAtFc, highAtFc, lowAtFb;
  float toneCoef;
  static FrequencyDesign of(double frequency, double fs);
};

// What depends on the rate alone: the small-speaker filter (high-pass at min(0.45 fs,
// 200 Hz), low-pass at min(0.45 fs, 8 kHz)), the generator's constants at its rate fg
// (fs, or 4 fs in HQ) and the 20 ms glide of the smoothed controls. Match's loudness
// measure: the BS.1770 K-weighting (a high shelf, then a high-pass near 38 Hz), and
// what 256 frames leave of its 3 s power averages and of its gain's 300 ms glide.
struct RateDesign {
  BiquadDesign64 speakerHigh, speakerLow;
  GeneratorTimes generator;
  float smoothing;
  BiquadDesign kShelf, kHighPass;
  double loudnessDecay;
  float matchGlide;
  static RateDesign of(double fs, bool hq);
};

}  // namespace qor
