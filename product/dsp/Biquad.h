#pragma once

namespace qor {

// One second-order section, transposed direct form II. Coefficients are designed in
// double precision and stored as float; the state runs in float:
//   y = b0 x + z1;  z1 = b1 x - a1 y + z2;  z2 = b2 x - a2 y.
// A default-constructed section passes its input through unchanged.
struct Biquad {
  float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
  float z1 = 0.0f, z2 = 0.0f;

  // Butterworth (Q = 1/sqrt 2) low-pass and high-pass at fc Hz for a rate of fs Hz,
  // RBJ cookbook form; -3 dB at fc, two in series give a Linkwitz-Riley section (-6 dB).
  // The state is kept, so a redesign is heard at once without a reset.
  void designLowPass(double fc, double fs);
  void designHighPass(double fc, double fs);

  float step(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

  void clear() { z1 = z2 = 0.0f; }
};

}  // namespace qor
