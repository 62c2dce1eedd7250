#pragma once

namespace qor {

// tanh for |x| <= 3, the range the generator uses (3u with |u| <= 1). The [9/8] Pade
// approximant from tanh's continued fraction, evaluated in double: its own error is below
// 1e-9 on this range, so the result is the float rounding of tanh to within about one
// unit in the last place, at a third of the cost of the library's tanhf.
inline float tanhUpTo3(float xf) {
  const double x = xf;
  const double y = x * x;
  const double num = x * (34459425.0 + y * (4729725.0 + y * (135135.0 + y * (990.0 + y))));
  const double den = 34459425.0 + y * (16216200.0 + y * (945945.0 + y * (13860.0 + y * 45.0)));
  return static_cast<float>(num / den);
}

}  // namespace qor
