#include "product/dsp/EngineDesign.h"
#include "product/dsp/Smoother.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

Targets Targets::fromValues(const ParamValues& c) {
  Targets t{};
  t.amount = static_cast<float>(c.amount / 100.0);
  t.subGain = c.sub <= -60.0 ? 0.0f : static_cast<float>(std::pow(10.0, c.sub / 20.0));
  t.smallSpeaker = c.smallSpeaker > 0.5 ? 1.0f : 0.0f;
  t.mix = static_cast<float>(c.mix / 100.0);
  t.deltaFactor = c.delta > 0.5 ? 0.0f : 1.0f;
  t.character = std::clamp(static_cast<float>(c.character / 100.0), 0.0f, 1.0f);
  t.tone = static_cast<float>(c.tone / 100.0);
  t.outputGain = static_cast<float>(std::pow(10.0, std::clamp(c.output, -24.0, 12.0) / 20.0));
  t.clipGuard = c.clipGuard > 0.5 ? 1.0f : 0.0f;
  t.match = c.match > 0.5 ? 1.0f : 0.0f;
  t.monoBass = c.monoBass > 0.5 ? 1.0f : 0.0f;
  t.reach = std::clamp(static_cast<float>(c.reach / 100.0), 0.0f, 1.0f);
  return t;
}

FrequencyDesign FrequencyDesign::of(double f, double fs) {
  const double fc = std::min(0.45 * fs, f);
  const double fb = std::min(0.45 * fs, 6.0 * f);
  return {BiquadDesign64::lowPass(fc, fs), BiquadDesign64::highPass(fc, fs), BiquadDesign64::lowPass(fb, fs),
          static_cast<float>(std::exp(-2.0 * std::numbers::pi * std::sqrt(fc * fb) / fs))};
}

namespace {

// The two stages of the BS.1770 K-weighting at any rate, from their analogue forms (the
// recommendation's 48 kHz coefficients come out of these).
BiquadDesign kWeightingShelf(double fs) {
  constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(std::numbers::pi * std::min(f0, 0.45 * fs) / fs);
  const double vh = std::pow(10.0, gainDb / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {static_cast<float>((vh + vb * k / q + k * k) / a0), static_cast<float>(2.0 * (k * k - vh) / a0),
          static_cast<float>((vh - vb * k / q + k * k) / a0), static_cast<float>(2.0 * (k * k - 1.0) / a0),
          static_cast<float>((1.0 - k / q + k * k) / a0)};
}

BiquadDesign kWeightingHighPass(double fs) {
  constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / fs);
  const double a0 = 1.0 + k / q + k * k;
  return {1.0f, -2.0f, 1.0f, static_cast<float>(2.0 * (k * k - 1.0) / a0),
          static_cast<float>((1.0 - k / q + k * k) / a0)};
}

}  // namespace

RateDesign RateDesign::of(double fs, bool hq) {
  constexpr double smoothingMs = 20.0, loudnessSeconds = 3.0, matchGlideMs = 300.0;
  return {BiquadDesign64::highPass(std::min(0.45 * fs, 200.0), fs),
          BiquadDesign64::lowPass(std::min(0.45 * fs, 8000.0), fs),
          GeneratorTimes::at(hq ? 4.0 * fs : fs),
          smootherCoefficient(smoothingMs, fs),
          kWeightingShelf(fs),
          kWeightingHighPass(fs),
          std::exp(-256.0 / (loudnessSeconds * fs)),
          static_cast<float>(std::exp(-256.0 * 1000.0 / (matchGlideMs * fs)))};
}

GeneratorTimes GeneratorTimes::at(double fg) {
  return {static_cast<float>(std::exp(-1000.0 / (fg * 10.0))),
          static_cast<float>(std::exp(-2.0 * 3.14159265358979323846 * 5.0 / fg)),
          smootherCoefficient(20.0, fg), smootherCoefficient(20.0, fg)};
}

float GeneratorTimes::reachScale(double frequency, double fg) {
  return static_cast<float>(2.0 * std::numbers::pi * std::min(300.0, 3.0 * frequency) / fg);
}

float smootherCoefficient(double milliseconds, double sampleRate) {
  return static_cast<float>(1.0 - std::exp(-1000.0 / (sampleRate * milliseconds)));
}

}  // namespace qor
