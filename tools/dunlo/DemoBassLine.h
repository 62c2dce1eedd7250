#pragma once

// The built-in bass line of dunlo render --demo: eight seconds at 48 kHz, stereo, a
// plucked sub-bass riff from D1 to B1 over a soft kick, computed from fixed numbers only,
// so every run gives the same samples. A phone plays almost none of it; the demo renders
// it with the factory preset made for phones unless --preset or --state says otherwise.

#include <vector>

namespace kit::dunlo {

inline constexpr const char* demoPreset = "Phone Rescue";

struct DemoBassLine {
  static constexpr int sampleRate = 48000;
  static constexpr int channels = 2;
  std::vector<float> interleaved;
};

DemoBassLine makeDemoBassLine();

}  // namespace kit::dunlo
