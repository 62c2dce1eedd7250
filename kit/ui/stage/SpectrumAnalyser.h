#pragma once
// The spectrum traces' analysis, apart from their ballistics so that a whole file can be
// measured the same way: a periodic Hann window and a 2048-point FFT giving the power per
// bin, scaled so that a full-scale sine at a bin centre reads 1 (0 dB), and the mapping
// of bin levels onto the 256 points of the logarithmic frequency axis. A whole file can
// afford longer frames (any power of two), which resolve the lows finer. All buffers are
// allocated at construction; analyse allocates nothing.
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace kit::ui {

class SpectrumAnalyser {
public:
  static constexpr std::size_t frameSize = 2048;
  static constexpr std::size_t bins = frameSize / 2;
  static constexpr std::size_t pointCount = 256;
  static constexpr float spectrumFloor = -120.0F;  // dB: 20 log10(0.000001)

  // size: samples per frame, a power of two from 2 on (the traces' 2048 by default).
  explicit SpectrumAnalyser(std::size_t size = frameSize);

  // frame: size() samples, oldest first; power: size() / 2 values.
  void analyse(std::span<const float> frame, std::span<double> power);
  std::size_t size() const { return window_.size(); }

private:
  std::vector<std::complex<float>> fft_;       // size
  std::vector<float> window_;                  // size, periodic Hann
  std::vector<std::complex<float>> twiddles_;  // size / 2
  int bits_;                                   // size = 2^bits
};

// A bin's power in dB, with the floor for silence and for what is not a finite number
// (huge samples overflow the butterflies to Inf, and Inf - Inf to NaN).
float levelOfPower(double power);

// The level of each axis point from the bins' levels (dB) at sampleRate: the loudest bin
// of the point's band, or where the band is narrower than a bin, the two bins around its
// centre interpolated. spectrum: the bins of a frame of 2 x spectrum.size() samples (at
// least two bins); levels: pointCount values.
void levelsOnAxis(std::span<const float> spectrum, double sampleRate, std::span<float> levels);

}  // namespace kit::ui
