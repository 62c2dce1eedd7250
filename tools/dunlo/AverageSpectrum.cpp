/*
 * Averages the power spectra of half-overlapping frames and turns the mean into levels on the
 * display axis. The constructor fixes the frame size, add collects samples and sums the power of
 * each full frame, and points divides by the frame count. Call points after the last add, since it
 * may pad the stored frame in place.
 */
#include "tools/dunlo/AverageSpectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace kit::dunlo {

namespace {
using ui::SpectrumAnalyser;
constexpr double longFrameSeconds = 16384.0 / 48000.0;
constexpr size_t shortestFrame = SpectrumAnalyser::frameSize, longestFrame = size_t{1} << 18;
}  // namespace

size_t AverageSpectrum::frameSizeFor(double sampleRate, int64_t expectedFrames) {
  const double wanted = std::isfinite(sampleRate) && sampleRate > 0 ? longFrameSeconds * sampleRate : 0.0;
  // Doubling stops at the power of two nearest by ratio: 44100 Hz wants 15052.8 samples and gets
  // 16384.
  size_t size = shortestFrame;
  while (size < longestFrame && static_cast<double>(size) * std::numbers::sqrt2 < wanted) size *= 2;
  if (expectedFrames > 0)
    while (size > shortestFrame && static_cast<int64_t>(size) > expectedFrames) size /= 2;
  return size;
}

// analyser_ must stay declared before power_ and sum_, whose sizes come from it.
AverageSpectrum::AverageSpectrum(double sampleRate, int64_t expectedFrames)
    : sampleRate_(sampleRate),
      analyser_(frameSizeFor(sampleRate, expectedFrames)),
      power_(analyser_.size() / 2),
      sum_(analyser_.size() / 2) {
  frame_.reserve(analyser_.size());
}

void AverageSpectrum::add(const float* samples, int64_t count) {
  const size_t size = analyser_.size(), hop = size / 2;
  for (int64_t i = 0; i < count; ++i) {
    frame_.push_back(samples[i]);
    if (frame_.size() < size) continue;
    analyser_.analyse(frame_, power_);
    for (size_t k = 0; k < sum_.size(); ++k) sum_[k] += power_[k];
    ++frames_;
    // Keeps the newer half as the start of the next frame.
    frame_.erase(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(hop));
  }
}

std::vector<float> AverageSpectrum::points() {
  // Only a signal that never filled a frame is padded; otherwise leftover samples stay unmeasured.
  if (frames_ == 0 && !frame_.empty()) {
    frame_.resize(analyser_.size(), 0.0f);
    analyser_.analyse(frame_, power_);
    sum_ = power_;
    frames_ = 1;
  }
  std::vector<float> spectrum(sum_.size(), SpectrumAnalyser::spectrumFloor);
  if (frames_ > 0) {
    for (size_t k = 0; k < spectrum.size(); ++k)
      spectrum[k] = ui::levelOfPower(sum_[k] / static_cast<double>(frames_));
  }
  std::vector<float> levels(SpectrumAnalyser::pointCount);
  ui::levelsOnAxis(spectrum, sampleRate_, levels);
  return levels;
}

}  // namespace kit::dunlo
