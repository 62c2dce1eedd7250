/*
 * Averages the power spectra of half-overlapping frames and turns the mean into levels at the axis
 * points, with add collecting the sums and points reading them out.
 */
#include "tools/dunlo/AverageSpectrum.h"

#include <algorithm>

namespace kit::dunlo {

namespace {
using ui::SpectrumAnalyser;
constexpr size_t hop = SpectrumAnalyser::frameSize / 2;
}  // namespace

AverageSpectrum::AverageSpectrum(double sampleRate)
    : sampleRate_(sampleRate), power_(SpectrumAnalyser::bins), sum_(SpectrumAnalyser::bins) {
  frame_.reserve(SpectrumAnalyser::frameSize);
}

// Keeps the newer half of each measured frame: with frames of 2048, 3072 samples give two frames
// and leave 1024 waiting.
void AverageSpectrum::add(const float* samples, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    frame_.push_back(samples[i]);
    if (frame_.size() < SpectrumAnalyser::frameSize) continue;
    analyser_.analyse(frame_, power_);
    for (size_t k = 0; k < sum_.size(); ++k) sum_[k] += power_[k];
    ++frames_;
    frame_.erase(frame_.begin(), frame_.begin() + hop);
  }
}

// Call after the last add, since padding a short signal changes frame_ itself. With no samples
// every bin stays at the floor; a leftover tail after full frames is not measured.
std::vector<float> AverageSpectrum::points() {
  if (frames_ == 0 && !frame_.empty()) {
    frame_.resize(SpectrumAnalyser::frameSize, 0.0f);
    analyser_.analyse(frame_, power_);
    sum_ = power_;
    frames_ = 1;
  }
  std::vector<float> spectrum(SpectrumAnalyser::bins, SpectrumAnalyser::spectrumFloor);
  if (frames_ > 0) {
    for (size_t k = 0; k < spectrum.size(); ++k)
      spectrum[k] = ui::levelOfPower(sum_[k] / static_cast<double>(frames_));
  }
  std::vector<float> levels(SpectrumAnalyser::pointCount);
  ui::levelsOnAxis(spectrum, sampleRate_, levels);
  return levels;
}

}  // namespace kit::dunlo
