#pragma once

#include "product/dsp/Lanes.h"

namespace qor {

// The five coefficients of one second-order section, designed in double precision and
// stored as float. Butterworth (Q = 1/sqrt 2) low-pass and high-pass at fc Hz for a rate
// of fs Hz, RBJ cookbook form; -3 dB at fc, two in series give a Linkwitz-Riley section
// (-6 dB). Compiled once for every instruction set (a plain aggregate: no inline code).
struct BiquadDesign {
  float b0, b1, b2, a1, a2;

  static BiquadDesign lowPass(double fc, double fs);
  static BiquadDesign highPass(double fc, double fs);
};

// The same sections kept in double, for the rates where float sections are not good
// enough (see kFloatSectionsMaxRate): rounded, the coefficients are BiquadDesign's.
struct BiquadDesign64 {
  double b0, b1, b2, a1, a2;

  static BiquadDesign64 lowPass(double fc, double fs);
  static BiquadDesign64 highPass(double fc, double fs);
  BiquadDesign rounded() const;
};

namespace QOR_SIMD {

// One second-order section per lane, transposed direct form II:
//   y = b0 x + z1;  z1 = b1 x - a1 y + z2;  z2 = b2 x - a2 y.
// V is one float or a vector of lanes, each lane its own section, with a BiquadDesign;
// or a vector of doubles with a BiquadDesign64. A default-constructed section passes its
// input through unchanged.
template <class V>
struct Biquad {
  V b0 = V{} + 1, b1{}, b2{}, a1{}, a2{};
  V z1{}, z2{};

  // Sets the coefficients of every lane, or of one; the state is kept, so a redesign is
  // heard at once without a reset.
  template <class Design>
  void set(const Design& d) {
    b0 = V{} + d.b0;
    b1 = V{} + d.b1;
    b2 = V{} + d.b2;
    a1 = V{} + d.a1;
    a2 = V{} + d.a2;
  }
  void setLane(std::size_t lane, const BiquadDesign& d) {
    QOR_SIMD::setLane(b0, lane, d.b0);
    QOR_SIMD::setLane(b1, lane, d.b1);
    QOR_SIMD::setLane(b2, lane, d.b2);
    QOR_SIMD::setLane(a1, lane, d.a1);
    QOR_SIMD::setLane(a2, lane, d.a2);
  }

  V step(V x) {
    const V y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

  void clear() { z1 = z2 = V{}; }
};

}  // namespace QOR_SIMD

}  // namespace qor
