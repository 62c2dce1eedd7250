#pragma once

#include "tests/dsp/EngineHarness.h"

// Ten seconds of the bass-rich test signal at 48 kHz, built once.
struct BenchSignal {
  std::vector<float> left, right;
  std::size_t frames() const { return left.size(); }

  static const BenchSignal& get() {
    static const BenchSignal signal = [] {
      const dsptest::Stereo s = dsptest::bassRich(48000.0, 480000 - 480000 % 512);
      return BenchSignal{s.left, s.right};
    }();
    return signal;
  }
};
