#pragma once

#include "product/dsp/Lanes.h"

namespace qor {

// The coefficient of a one-pole glide with a time constant of ms milliseconds at fs Hz:
// 1 - exp(-1000 / (fs * ms)). Compiled once for every instruction set.
float smootherCoefficient(double milliseconds, double sampleRate);

namespace QOR_SIMD {

// One-pole glide of a control value towards its target, one step per frame. Once the
// value is within 0.0001 of the target it lands on it exactly, so a settled value
// compares equal to its target (the output stage relies on that). Above about 150 kHz the
// step near 1 rounds away before the value is that close (at 192 kHz a glide to 1 would
// stop at 0.99989): a step that no longer moves the value lands it on the target too.
struct Smoother {
  float coefficient = 1.0f;
  float current = 0.0f;
  float target = 0.0f;

  void snap(float value) { current = target = value; }

  float step() {
    if (current == target)  // settled: the step below would leave it there
      return current;
    const float before = current;
    current += (target - current) * coefficient;
    if (absolute(target - current) < 0.0001f || current == before) current = target;
    return current;
  }

  // The values of the next n frames, step() by step(); a settled value fills them at once.
  void run(float* values, std::uint32_t n) {
    if (current == target) {
      for (std::uint32_t i = 0; i < n; ++i) values[i] = current;
      return;
    }
    for (std::uint32_t i = 0; i < n; ++i) values[i] = step();
  }
};

}  // namespace QOR_SIMD

}  // namespace qor
