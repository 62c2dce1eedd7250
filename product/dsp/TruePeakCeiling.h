#pragma once

#include "product/dsp/EngineBasics.h"
#include "product/dsp/Lanes.h"
#include "product/dsp/Smoother.h"

namespace qor {

// What Clip Guard's true-peak stage takes from the rate: the taps of its 4x
// interpolator, the bound below which a window of samples cannot make a point above the
// target, and the release of its gain. Compiled once for every instruction set.
struct TruePeakDesign {
  static constexpr std::uint32_t taps = 32;  // per point: x(j - 15) .. x(j + 16) for those in (j, j + 1)
  float phase[3][taps];  // the points j + 1/4, j + 1/2 and j + 3/4, each with a DC gain of 1
  float quiet;           // a window of samples all at or below this interpolates no point above target
  float keep;            // per frame: what the release leaves of the gain's depth below 1
  float smoothing[9];    // the gain's Hann window, summing to 1
  // -0.7 dBFS: meters with longer interpolators read hot noise and sweeps up to 0.45 dB
  // above what the stage reads.
  static constexpr float target = 0.92257143f;
  static TruePeakDesign of(double sampleRate);
};

namespace QOR_SIMD {

// Clip Guard's true-peak ceiling, for HQ: keeps the peaks between the output's samples
// (as a 4x interpolation sees them) at or below TruePeakDesign::target by a gain on the
// output, which it delays by `latency` frames to see them coming. Both channels get the
// same gain, so the image stays put. The output of a base-rate mix cannot be read between
// its samples without its next few samples: no lookahead, no true-peak ceiling.
//
// Frame by frame, for the interval (j, j + 1) that the newest sample completes the
// interpolation of (j = n - lead): its depth, 1 - target / the largest |x(j)| or point
// of either channel (0 where none is above target), faded by Clip Guard's own glide.
// The depth of frame k is the largest of the intervals k - hold - 1 .. k + hold, released
// (shrinking by `keep` a frame, never below the held depth) and smoothed by a 9-tap Hann
// window that lies within the hold: the four samples nearest each peak get at most the
// gain it needs. Where the depths of a window are all 0 the gain is exactly 1: the output
// is the input's samples, `latency` frames later.
class TruePeakCeiling {
public:
  static constexpr std::uint32_t lead = TruePeakDesign::taps / 2;  // frames the interpolator looks ahead
  static constexpr std::uint32_t hold = 5, ramp = 4;               // half-widths, frames
  static constexpr std::uint32_t latency = lead + hold + ramp;
  static_assert(latency == kTruePeakLatency && TruePeakDesign::taps % 4 == 0 &&
                2 * ramp + 1 == sizeof TruePeakDesign::smoothing / sizeof(float));

  // Main thread, with the rate's design and the glide of the smoothed controls.
  void prepare(const TruePeakDesign& d, float smoothing) {
    design = d;
    fade.coefficient = smoothing;
    for (std::uint32_t k = 0; k < TruePeakDesign::taps; ++k) {
      // Lanes: the three points, then the sample x(j) itself (1 on its tap, 0 elsewhere).
      const float c[4] = {d.phase[0][k], d.phase[1][k], d.phase[2][k], k == lead - 1 ? 1.0f : 0.0f};
      for (std::size_t lane = 0; lane < sizeof(WideF) / sizeof(float); ++lane)
        setLane(coefficients[k], lane, c[lane % 4]);
    }
  }

  // A fresh start: silence behind, no gain reduction, Clip Guard's glide at guard.
  void clear(float guard) {
    for (F4& v : x) v = F4{};
    for (Spread& v : spread) v = Spread{};
    for (float& v : needed) v = 0.0f;
    for (float& v : released) v = 0.0f;
    loudFrames = 0;
    fade.snap(guard);
  }

  // In place: y (frames <= kChunkFrames) becomes the output `latency` frames before,
  // times its gain. guardTarget is Clip Guard's 0 or 1.
  void run(F4* y, std::uint32_t frames, float guardTarget) {
    fade.target = guardTarget;
    const bool idle = fade.current == 0.0f && fade.target == 0.0f;
    for (std::uint32_t i = 0; i < frames; ++i) {
      const F4 in = y[i];
      x[xHistory + i] = in;
      spread[spreadHistory + i] = spreadOf(in);
      const F4 a = absolute(in);
      if (maximum(a[0], a[1]) > design.quiet) loudFrames = TruePeakDesign::taps;
      const float F = idle ? 0.0f : fade.step();
      float depth = 0.0f;
      if (loudFrames > 0 && F != 0.0f)
        depth = F * (1.0f - needFor(spread + spreadHistory + i - (TruePeakDesign::taps - 1)));
      if (loudFrames > 0) --loudFrames;
      needed[neededHistory + i] = depth;
    }
    // The held depth of frame k = j - hold over the intervals k - hold - 1 .. k + hold,
    // then the release (in depth, which shrinks by a factor without stalling short of 0).
    // Each window's maximum and sum runs over its taps in order, frame beside frame.
    float held[kChunkFrames];
    const float* d = needed + neededHistory - (2 * hold + 1);
    for (std::uint32_t i = 0; i < frames; ++i) held[i] = d[i];
    for (std::uint32_t t = 1; t <= 2 * hold + 1; ++t)
      for (std::uint32_t i = 0; i < frames; ++i) held[i] = maximum(held[i], d[i + t]);
    for (std::uint32_t i = 0; i < frames; ++i) {
      float e = released[releasedHistory + i - 1] * design.keep;
      e = e < 1e-6f ? 0.0f : e;
      released[releasedHistory + i] = maximum(held[i], e);
    }
    // The smoothed gain of frame m = k - ramp, on the sample of frame m.
    float deepest[kChunkFrames], depth[kChunkFrames];
    const float* e = released + releasedHistory - 2 * ramp;
    for (std::uint32_t i = 0; i < frames; ++i) deepest[i] = e[i], depth[i] = design.smoothing[0] * e[i];
    for (std::uint32_t t = 1; t <= 2 * ramp; ++t)
      for (std::uint32_t i = 0; i < frames; ++i) {
        deepest[i] = maximum(deepest[i], e[i + t]);
        depth[i] += design.smoothing[t] * e[i + t];
      }
    for (std::uint32_t i = 0; i < frames; ++i) {
      const F4 delayed = x[xHistory + i - latency];
      y[i] = deepest[i] == 0.0f ? delayed : delayed * (1.0f - depth[i]);
    }
    keepHistory(x, xHistory, frames);
    keepHistory(spread, spreadHistory, frames);
    keepHistory(needed, neededHistory, frames);
    keepHistory(released, releasedHistory, frames);
  }

private:
  // Each channel's sample in four lanes (both channels in one vector where the registers
  // are wide enough), for the taps' four sums side by side.
  struct Spread {
    WideF v[kWideRegisters ? 1 : 2];
  };
  static Spread spreadOf(F4 in) {
    Spread s;
    spreadInto(s.v, in);
    return s;
  }
  static void spreadInto(F8 (&v)[1], F4 in) {
    v[0] = __builtin_shufflevector(in, in, 0, 0, 0, 0, 1, 1, 1, 1);
  }
  static void spreadInto(F4 (&v)[2], F4 in) {
    v[0] = __builtin_shufflevector(in, in, 0, 0, 0, 0);
    v[1] = __builtin_shufflevector(in, in, 1, 1, 1, 1);
  }

  // The gain the interval (j, j + 1) needs, from w = x(j - lead + 1) .. x(j + lead).
  float needFor(const Spread* w) const {
    // Four partial sums over every fourth tap, in registers, so the adds do not wait on
    // one another.
    WideF top{};
    for (std::size_t c = 0; c < sizeof(Spread) / sizeof(WideF); ++c) {
      WideF s0{}, s1{}, s2{}, s3{};
      for (std::uint32_t k = 0; k < TruePeakDesign::taps; k += 4) {
        s0 += coefficients[k] * w[k].v[c];
        s1 += coefficients[k + 1] * w[k + 1].v[c];
        s2 += coefficients[k + 2] * w[k + 2].v[c];
        s3 += coefficients[k + 3] * w[k + 3].v[c];
      }
      top = maximum(top, absolute((s0 + s1) + (s2 + s3)));
    }
    float peak = 0.0f;
    for (std::size_t lane = 0; lane < sizeof(WideF) / sizeof(float); ++lane) peak = maximum(peak, top[lane]);
    return peak > TruePeakDesign::target ? TruePeakDesign::target / peak : 1.0f;
  }

  template <class T>
  static void keepHistory(T* buffer, std::uint32_t history, std::uint32_t n) {
    for (std::uint32_t j = 0; j < history; ++j) buffer[j] = buffer[j + n];
  }

  static constexpr std::uint32_t xHistory = latency > TruePeakDesign::taps ? latency : TruePeakDesign::taps;
  static constexpr std::uint32_t spreadHistory = TruePeakDesign::taps;
  static constexpr std::uint32_t neededHistory = 2 * hold + 1, releasedHistory = 2 * ramp;
  TruePeakDesign design{};
  Smoother fade;                 // Clip Guard's glide, stepped as the guard's own
  std::uint32_t loudFrames = 0;  // frames whose interpolation window still holds a sample above quiet
  WideF coefficients[TruePeakDesign::taps]{};  // the interpolator's, in the lanes of Spread
  F4 x[xHistory + kChunkFrames]{};
  Spread spread[spreadHistory + kChunkFrames]{};
  // Depths below a gain of 1: what each interval needs, and the held and released depth.
  float needed[neededHistory + kChunkFrames]{};
  float released[releasedHistory + kChunkFrames]{};
};

}  // namespace QOR_SIMD

}  // namespace qor
