#pragma once

// The built-in bass line of dunlo render --demo: eight seconds at 48 kHz, stereo, a
// plucked bass riff around E1 over a simple kick, computed from fixed numbers only, so
// every run gives the same samples.

#include <vector>

namespace kit::dunlo {

struct DemoBassLine {
  static constexpr int sampleRate = 48000;
  static constexpr int channels = 2;
  std::vector<float> interleaved;
};

DemoBassLine makeDemoBassLine();

}  // namespace kit::dunlo
