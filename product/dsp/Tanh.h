#pragma once

#include "product/dsp/Lanes.h"

namespace qor::QOR_SIMD {

// tanh for |x| <= 3, the range the generator uses (3u with |u| <= 1), on each lane. The
// [9/8] Pade approximant from tanh's continued fraction, evaluated in double: its own
// error is below 1e-9 on this range, so the result is the float rounding of tanh to
// within about one unit in the last place, at a third of the cost of the library's tanhf.
template <class D>
D padeTanh(D x) {
  const D y = x * x;
  const D num = x * (34459425.0 + y * (4729725.0 + y * (135135.0 + y * (990.0 + y))));
  const D den = 34459425.0 + y * (16216200.0 + y * (945945.0 + y * (13860.0 + y * 45.0)));
  return num / den;
}

inline float tanhUpTo3(float x) { return static_cast<float>(padeTanh(static_cast<double>(x))); }
template <class V>
V tanhUpTo3(V x) {
  return join(padeTanh(lowHalf(x)), padeTanh(highHalf(x)));
}

}  // namespace qor::QOR_SIMD
