#include "product/dsp/HalfbandStage.h"

#include "product/dsp/BesselI0.h"

#include <cmath>
#include <numbers>

namespace qor {

void designHalfband(double* coefficient, std::size_t taps) {
  constexpr double beta = 8.0;
  const std::size_t centre = (taps - 1) / 2;
  const double c = static_cast<double>(centre);
  double total = 0.0;
  for (std::size_t i = 0; i < taps; ++i) {
    const double d = static_cast<double>(i) - c;
    const auto distance = static_cast<long>(i) - static_cast<long>(centre);
    double s = 0.5;
    if (distance != 0)  // sin(d pi / 2) is exactly 0 at even distances, not 1e-17
      s = distance % 2 == 0 ? 0.0 : std::sin(d * std::numbers::pi / 2.0) / (d * std::numbers::pi);
    const double w = besselI0(beta * std::sqrt(1.0 - (d / c) * (d / c))) / besselI0(beta);
    coefficient[i] = s * w;
    total += coefficient[i];
  }
  for (std::size_t i = 0; i < taps; ++i) coefficient[i] /= total;
}

}  // namespace qor
