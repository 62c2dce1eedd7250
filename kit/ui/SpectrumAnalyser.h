#pragma once
// The spectrum traces' analysis, apart from their ballistics so that a whole file can be
// measured the same way: a periodic Hann window and a 2048-point FFT giving the power per
// bin, scaled so that a full-scale sine at a bin centre reads 1 (0 dB), and the mapping
// of bin levels onto the 256 points of the logarithmic frequency axis. All buffers are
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

  SpectrumAnalyser();

  // frame: frameSize samples, oldest first; power: bins values.
  void analyse(std::span<const float> frame, std::span<double> power);

private:
  std::vector<std::complex<float>> fft_;       // frameSize
  std::vector<float> window_;                  // frameSize, periodic Hann
  std::vector<std::complex<float>> twiddles_;  // bins
};

// A bin's power in dB, with the floor for silence and for what is not a finite number
// (huge samples overflow the butterflies to Inf, and Inf - Inf to NaN).
float levelOfPower(double power);

// The level of each axis point from the bins' levels (dB) at sampleRate: the loudest bin
// of the point's band, or where the band is narrower than a bin, the two bins around its
// centre interpolated. levels: pointCount values.
void levelsOnAxis(std::span<const float> spectrum, double sampleRate, std::span<float> levels);

}  // namespace kit::ui
