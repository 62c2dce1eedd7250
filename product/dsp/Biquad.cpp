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

void Biquad::designLowPass(double fc, double fs) {
  const SectionShape s = shape(fc, fs);
  b0 = b2 = static_cast<float>(((1.0 - s.c) / 2.0) / s.n);
  b1 = static_cast<float>((1.0 - s.c) / s.n);
  a1 = static_cast<float>(-2.0 * s.c / s.n);
  a2 = static_cast<float>((1.0 - s.a) / s.n);
}

void Biquad::designHighPass(double fc, double fs) {
  const SectionShape s = shape(fc, fs);
  b0 = b2 = static_cast<float>(((1.0 + s.c) / 2.0) / s.n);
  b1 = static_cast<float>(-(1.0 + s.c) / s.n);
  a1 = static_cast<float>(-2.0 * s.c / s.n);
  a2 = static_cast<float>((1.0 - s.a) / s.n);
}

}  // namespace qor
