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
  return t;
}

FrequencyDesign FrequencyDesign::of(double f, double fs) {
  const double fc = std::min(0.45 * fs, f);
  const double fb = std::min(0.45 * fs, 6.0 * f);
  return {BiquadDesign64::lowPass(fc, fs), BiquadDesign64::highPass(fc, fs), BiquadDesign64::lowPass(fb, fs),
          static_cast<float>(std::exp(-2.0 * std::numbers::pi * std::sqrt(fc * fb) / fs))};
}

RateDesign RateDesign::of(double fs, bool hq) {
  constexpr double smoothingMs = 20.0;
  return {BiquadDesign64::highPass(std::min(0.45 * fs, 200.0), fs),
          BiquadDesign64::lowPass(std::min(0.45 * fs, 8000.0), fs), GeneratorTimes::at(hq ? 4.0 * fs : fs),
          smootherCoefficient(smoothingMs, fs)};
}

GeneratorTimes GeneratorTimes::at(double fg) {
  return {static_cast<float>(std::exp(-1000.0 / (fg * 10.0))),
          static_cast<float>(std::exp(-2.0 * 3.14159265358979323846 * 5.0 / fg))};
}

float smootherCoefficient(double milliseconds, double sampleRate) {
  return static_cast<float>(1.0 - std::exp(-1000.0 / (sampleRate * milliseconds)));
}

}  // namespace qor
