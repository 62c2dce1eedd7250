#pragma once

#include "product/dsp/HalfbandStage.h"

namespace qor::QOR_SIMD {

// The HQ chain, one channel per lane: two 2x interpolation stages up to four times the
// base rate, a shaper run on the four samples, and the mirrored decimation stages back
// down. Linear phase; delays by 36 base-rate samples (16 + 2 + 2 + 16).
template <class V>
struct Oversampler {
  HalfbandStage<65, V> up1;    // 1x -> 2x, runs at 2x
  HalfbandStage<17, V> up2;    // 2x -> 4x, runs at 4x
  HalfbandStage<17, V> down1;  // 4x -> 2x, runs at 4x
  HalfbandStage<65, V> down2;  // 2x -> 1x, runs at 2x

  static constexpr unsigned latency = 36;

  void clear() {
    up1.clear();
    up2.clear();
    down1.clear();
    down2.clear();
  }

  // One base-rate sample x through the chain, shaping each 4x sample with shape(V).
  // Zero insertion halves the level; the interpolators' factor 2 restores it. In the
  // interpolators every other history sample is an inserted zero, so each output needs
  // only the taps that meet real samples (firCentre, firOdd).
  template <class Shape>
  V process(V x, Shape&& shape) {
    up1.push(x);
    up1.pushZero();
    const V u0 = 2.0f * up1.firCentre(1);
    const V u1 = 2.0f * up1.firOdd(0);

    up2.push(u0);
    up2.pushZero();
    const V r0 = 2.0f * up2.firCentre(1);
    const V r1 = 2.0f * up2.firOdd(0);
    up2.push(u1);
    up2.pushZero();
    const V r2 = 2.0f * up2.firCentre(1);
    const V r3 = 2.0f * up2.firOdd(0);

    const V g0 = shape(r0);
    const V g1 = shape(r1);
    const V g2 = shape(r2);
    const V g3 = shape(r3);

    // Decimation keeps the filter output right after each even sample.
    down1.push(g0);
    const V w0 = down1.fir(0);
    down1.push(g1);
    down1.push(g2);
    const V w1 = down1.fir(0);
    down1.push(g3);

    down2.push(w0);
    const V s = down2.fir(0);
    down2.push(w1);
    return s;
  }
};

}  // namespace qor::QOR_SIMD
