#include "product/dsp/Biquad.h"

#include <cmath>
#include <numbers>

namespace qor {

namespace {

struct SectionShape {
  double c;  // cos w
  double a;  // sin w / sqrt 2, i.e. sin w / (2 Q)
  double n;  // 1 + a, the normalising a0
};

SectionShape shape(double fc, double fs) {
  const double w = 2.0 * std::numbers::pi * fc / fs;
  const double a = std::sin(w) / std::sqrt(2.0);
  return {std::cos(w), a, 1.0 + a};
}

}  // namespace

BiquadDesign BiquadDesign::lowPass(double fc, double fs) {
  const SectionShape s = shape(fc, fs);
  BiquadDesign d{};
  d.b0 = d.b2 = static_cast<float>(((1.0 - s.c) / 2.0) / s.n);
  d.b1 = static_cast<float>((1.0 - s.c) / s.n);
  d.a1 = static_cast<float>(-2.0 * s.c / s.n);
  d.a2 = static_cast<float>((1.0 - s.a) / s.n);
  return d;
}

BiquadDesign BiquadDesign::highPass(double fc, double fs) {
  const SectionShape s = shape(fc, fs);
  BiquadDesign d{};
  d.b0 = d.b2 = static_cast<float>(((1.0 + s.c) / 2.0) / s.n);
  d.b1 = static_cast<float>(-(1.0 + s.c) / s.n);
  d.a1 = static_cast<float>(-2.0 * s.c / s.n);
  d.a2 = static_cast<float>((1.0 - s.a) / s.n);
  return d;
}

}  // namespace qor
