#pragma once

namespace qor {

// Modified Bessel function of the first kind, order 0, by its power series with the
// terms k = 0..31; each term is the previous one times (x / (2k))^2. The Kaiser windows
// of the filter designs divide two of them.
inline double besselI0(double x) {
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k < 32; ++k) {
    const double r = x / (2.0 * k);
    term *= r * r;
    sum += term;
  }
  return sum;
}

}  // namespace qor
