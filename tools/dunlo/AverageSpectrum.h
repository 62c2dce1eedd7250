#pragma once

// The spectrum of a whole signal as the editor's traces measure it (their window, FFT
// and axis points), power-averaged over every frame of 2048 samples with half a frame
// between frame starts. Fed in pieces of any size.

#include <cstdint>
#include <vector>

#include "kit/ui/SpectrumAnalyser.h"

namespace kit::dunlo {

class AverageSpectrum {
public:
  explicit AverageSpectrum(double sampleRate);
  void add(const float* samples, int64_t count);
  // The levels (dB) of the axis points. A signal shorter than a frame is measured
  // padded with silence.
  std::vector<float> points();

private:
  double sampleRate_;
  ui::SpectrumAnalyser analyser_;
  std::vector<float> frame_;   // the newest samples, up to a frame
  std::vector<double> power_;  // of one frame
  std::vector<double> sum_;    // of every frame's power
  int64_t frames_ = 0;
};

}  // namespace kit::dunlo
