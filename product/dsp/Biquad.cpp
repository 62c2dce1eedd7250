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

BiquadDesign64 BiquadDesign64::lowPass(double fc, double fs) {
  const SectionShape s = shape(fc, fs);
  BiquadDesign64 d{};
  d.b0 = d.b2 = ((1.0 - s.c) / 2.0) / s.n;
  d.b1 = (1.0 - s.c) / s.n;
  d.a1 = -2.0 * s.c / s.n;
  d.a2 = (1.0 - s.a) / s.n;
  return d;
}

BiquadDesign64 BiquadDesign64::highPass(double fc, double fs) {
  const SectionShape s = shape(fc, fs);
  BiquadDesign64 d{};
  d.b0 = d.b2 = ((1.0 + s.c) / 2.0) / s.n;
  d.b1 = -(1.0 + s.c) / s.n;
  d.a1 = -2.0 * s.c / s.n;
  d.a2 = (1.0 - s.a) / s.n;
  return d;
}

BiquadDesign BiquadDesign64::rounded() const {
  return {static_cast<float>(b0), static_cast<float>(b1), static_cast<float>(b2), static_cast<float>(a1),
          static_cast<float>(a2)};
}

BiquadDesign BiquadDesign::lowPass(double fc, double fs) { return BiquadDesign64::lowPass(fc, fs).rounded(); }

BiquadDesign BiquadDesign::highPass(double fc, double fs) {
  return BiquadDesign64::highPass(fc, fs).rounded();
}

}  // namespace qor
