#pragma once

#include "product/dsp/HalfbandStage.h"

namespace qor {

// The HQ chain of one channel: two 2x interpolation stages up to four times the base
// rate, a shaper run on the four samples, and the mirrored decimation stages back down.
// Linear phase; delays by 36 base-rate samples (16 + 2 + 2 + 16).
struct Oversampler {
  HalfbandStage<65> up1;    // 1x -> 2x, runs at 2x
  HalfbandStage<17> up2;    // 2x -> 4x, runs at 4x
  HalfbandStage<17> down1;  // 4x -> 2x, runs at 4x
  HalfbandStage<65> down2;  // 2x -> 1x, runs at 2x

  static constexpr unsigned latency = 36;

  void clear() {
    up1.clear();
    up2.clear();
    down1.clear();
    down2.clear();
  }

  // One base-rate sample x through the chain, shaping each 4x sample with shape(float).
  // Zero insertion halves the level; the interpolators' factor 2 restores it.
  template <class Shape>
  float process(float x, Shape&& shape) {
    up1.push(x);
    up1.push(0.0f);
    const float u0 = 2.0f * up1.fir(1);
    const float u1 = 2.0f * up1.fir(0);

    up2.push(u0);
    up2.push(0.0f);
    const float r0 = 2.0f * up2.fir(1);
    const float r1 = 2.0f * up2.fir(0);
    up2.push(u1);
    up2.push(0.0f);
    const float r2 = 2.0f * up2.fir(1);
    const float r3 = 2.0f * up2.fir(0);

    const float g0 = shape(r0);
    const float g1 = shape(r1);
    const float g2 = shape(r2);
    const float g3 = shape(r3);

    // Decimation keeps the filter output right after each even sample.
    down1.push(g0);
    const float w0 = down1.fir(0);
    down1.push(g1);
    down1.push(g2);
    const float w1 = down1.fir(0);
    down1.push(g3);

    down2.push(w0);
    const float s = down2.fir(0);
    down2.push(w1);
    return s;
  }
};

}  // namespace qor
