#include "kit/ui/stage/SpectrumAnalyser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>

#include "kit/ui/stage/SpectrumAxes.h"

namespace kit::ui {
namespace {
// i with its low bits in reverse order.
std::size_t reversed(std::size_t i, int bits) {
  auto r = static_cast<uint32_t>(i);
  r = ((r >> 1) & 0x55555555U) | ((r & 0x55555555U) << 1);
  r = ((r >> 2) & 0x33333333U) | ((r & 0x33333333U) << 2);
  r = ((r >> 4) & 0x0F0F0F0FU) | ((r & 0x0F0F0F0FU) << 4);
  r = ((r >> 8) & 0x00FF00FFU) | ((r & 0x00FF00FFU) << 8);
  r = (r >> 16) | (r << 16);
  return r >> (32 - bits);
}

// A bin index from a position in bins, clamped while still a float: NaN and negatives
// give 0, anything past the last bin gives bins (one past it).
std::size_t binAt(double position, std::size_t bins) {
  if (!(position >= 0.0)) return 0;
  return position < static_cast<double>(bins) ? static_cast<std::size_t>(position) : bins;
}

// Band edges in Hz: point i covers edges i..i+1.
const std::array<double, SpectrumAnalyser::pointCount + 1>& bandEdges() {
  static const auto edges = [] {
    std::array<double, SpectrumAnalyser::pointCount + 1> e{};
    for (std::size_t i = 0; i < e.size(); ++i)
      e[i] = lowestFrequency *
             std::pow(highestFrequency / lowestFrequency,
                      static_cast<double>(i) / static_cast<double>(SpectrumAnalyser::pointCount));
    return e;
  }();
  return edges;
}
}  // namespace

SpectrumAnalyser::SpectrumAnalyser(std::size_t size)
    : fft_(size), window_(size), twiddles_(size / 2), bits_(static_cast<int>(std::bit_width(size)) - 1) {
  for (std::size_t i = 0; i < size; ++i)
    window_[i] = static_cast<float>(
        0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size)));
  for (std::size_t j = 0; j < size / 2; ++j) {
    const float angle = -2.0F * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(size);
    twiddles_[j] = {std::cos(angle), std::sin(angle)};
  }
}

void SpectrumAnalyser::analyse(std::span<const float> frame, std::span<double> power) {
  const std::size_t n = size();
  for (std::size_t i = 0; i < n; ++i) fft_[reversed(i, bits_)] = {window_[i] * frame[i], 0.0F};
  // In place on the interleaved real and imaginary parts (the layout std::complex
  // guarantees): through std::complex the compiler spills every product to the stack.
  float* x = reinterpret_cast<float*>(fft_.data());
  const float* w = reinterpret_cast<const float*>(twiddles_.data());
  for (std::size_t m = 2; m <= n; m *= 2) {
    const std::size_t half = m / 2;
    const std::size_t stride = n / m;
    for (std::size_t s = 0; s < n; s += m) {
      for (std::size_t k = 0; k < half; ++k) {
        float* top = x + 2 * (s + k);
        float* bottom = x + 2 * (s + k + half);
        const float* t = w + 2 * (k * stride);
        const float re = t[0] * bottom[0] - t[1] * bottom[1];
        const float im = t[0] * bottom[1] + t[1] * bottom[0];
        bottom[0] = top[0] - re;
        bottom[1] = top[1] - im;
        top[0] += re;
        top[1] += im;
      }
    }
  }
  // |X|^2 (4/n)^2 in double, which cannot overflow; the factor makes a full-scale sine
  // at a bin centre read 1.
  const double scale = 4.0 / static_cast<double>(n);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const double re = x[2 * k];
    const double im = x[2 * k + 1];
    power[k] = (re * re + im * im) * scale * scale;
  }
}

float levelOfPower(double power) {
  const auto level = static_cast<float>(10.0 * std::log10(std::max(power, 1e-12)));
  return std::isfinite(level) ? level : SpectrumAnalyser::spectrumFloor;
}

void levelsOnAxis(std::span<const float> spectrum, double sampleRate, std::span<float> levels) {
  const auto& edges = bandEdges();
  const std::size_t bins = spectrum.size(), lastBin = bins - 1;
  const double binWidth = sampleRate / static_cast<double>(2 * bins);  // Hz
  for (std::size_t i = 0; i < SpectrumAnalyser::pointCount; ++i) {
    float level = levelFloor;
    const double lo = edges[i];
    const double hi = edges[i + 1];
    if (binWidth > hi - lo) {
      // The band is narrower than a bin: interpolate between the two bins around its centre.
      const double position = (lo + hi) / 2.0 / binWidth;
      const std::size_t k = std::min(binAt(position, bins), lastBin - 1);
      const float t = static_cast<float>(std::min(position - static_cast<double>(k), 1.0));
      level = spectrum[k] + (spectrum[k + 1] - spectrum[k]) * t;
    } else {
      // The loudest bin of the band; bins past the last are ignored.
      const std::size_t last = std::min(binAt(hi / binWidth, bins), lastBin);
      for (std::size_t k = binAt(lo / binWidth, bins); k <= last; ++k) level = std::max(level, spectrum[k]);
    }
    levels[i] = level;
  }
}

}  // namespace kit::ui
