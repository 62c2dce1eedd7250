#include "product/dsp/TruePeakCeiling.h"

#include "product/dsp/BesselI0.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

// Each point: the ideal interpolator (a sinc) under a Kaiser window (beta 2) spanning the
// 32 samples, normalised to a DC gain of 1. The low beta keeps the response up to close
// below half the rate, at the cost of ripples that read some tones a little high: what
// the stage gets wrong is then mostly too much gain reduction, not too little.
TruePeakDesign TruePeakDesign::of(double fs) {
  constexpr double beta = 2.0, releaseMs = 50.0;
  constexpr int n = static_cast<int>(taps), half = n / 2;
  TruePeakDesign d{};
  double widest = 0.0;
  for (int p = 0; p < 3; ++p) {
    double c[taps], sum = 0.0, magnitude = 0.0;
    for (int k = 0; k < n; ++k) {
      const double t = (k - half + 1) - (p + 1) / 4.0;  // from the point to the sample
      const double r = t / half;
      c[k] = std::sin(std::numbers::pi * t) / (std::numbers::pi * t) *
             besselI0(beta * std::sqrt(1.0 - r * r)) / besselI0(beta);
      sum += c[k];
    }
    for (int k = 0; k < n; ++k) {
      d.phase[p][k] = static_cast<float>(c[k] / sum);
      magnitude += std::fabs(static_cast<double>(d.phase[p][k]));
    }
    widest = std::max(widest, magnitude);
  }
  // A little under target / widest, for the rounding of the float sums.
  d.quiet = static_cast<float>(static_cast<double>(target) / (widest * (1.0 + 1e-5)));
  d.keep = static_cast<float>(std::exp(-1000.0 / (releaseMs * fs)));
  double total = 0.0;
  for (int t = 0; t < 9; ++t) total += 0.5 + 0.5 * std::cos(std::numbers::pi * (t - 4) / 5.0);
  for (int t = 0; t < 9; ++t)
    d.smoothing[t] = static_cast<float>((0.5 + 0.5 * std::cos(std::numbers::pi * (t - 4) / 5.0)) / total);
  return d;
}

}  // namespace qor
