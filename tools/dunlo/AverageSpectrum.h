#pragma once

// The spectrum of a whole signal measured the way the editor's traces measure it (a
// periodic Hann window, their level scale and axis points), but with long frames,
// power-averaged with half a frame between frame starts (Welch): 16384 samples at 48 kHz,
// the nearest power of two to as many seconds at other rates, so that 2.9 Hz bins
// resolve a 40 Hz note's harmonics. A signal shorter than that is measured in the
// longest frame it fills (2048 samples at least). Fed in pieces of any size.

#include <cstdint>
#include <vector>

#include "kit/ui/stage/SpectrumAnalyser.h"

namespace kit::dunlo {

class AverageSpectrum {
public:
  // expectedFrames: the signal's length in samples, when known (0: as long as needed).
  AverageSpectrum(double sampleRate, int64_t expectedFrames = 0);
  void add(const float* samples, int64_t count);
  // The levels (dB) of the axis points. A signal shorter than a frame is measured
  // padded with silence.
  std::vector<float> points();
  size_t frameSize() const { return analyser_.size(); }
  // The frame for a whole signal at sampleRate of expectedFrames (0: unknown).
  static size_t frameSizeFor(double sampleRate, int64_t expectedFrames);

private:
  double sampleRate_;
  ui::SpectrumAnalyser analyser_;
  std::vector<float> frame_;   // the newest samples, up to a frame
  std::vector<double> power_;  // of one frame
  std::vector<double> sum_;    // of every frame's power
  int64_t frames_ = 0;
};

}  // namespace kit::dunlo
