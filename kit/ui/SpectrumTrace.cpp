#include "kit/ui/SpectrumTrace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/plugin/SignalHistory.h"
#include "kit/ui/Draw.h"
#include "kit/ui/SpectrumAxes.h"

namespace kit::ui {
namespace {
constexpr int frameBits = 11;             // 2048 = 2^11
constexpr float spectrumFloor = -120.0F;  // dB: 20 log10(0.000001)
constexpr size_t lastBin = SpectrumTrace::bins - 1;
constexpr uint32_t gridColour = 0x2F2B28;  // rgb(47, 43, 40)
constexpr uint32_t gridLabel = 0x7A736B;   // rgb(122, 115, 107)

// i with its 11 bits in reverse order.
size_t reversed(size_t i) {
  auto r = static_cast<uint32_t>(i);
  r = ((r >> 1) & 0x55555555U) | ((r & 0x55555555U) << 1);
  r = ((r >> 2) & 0x33333333U) | ((r & 0x33333333U) << 2);
  r = ((r >> 4) & 0x0F0F0F0FU) | ((r & 0x0F0F0F0FU) << 4);
  r = ((r >> 8) & 0x00FF00FFU) | ((r & 0x00FF00FFU) << 8);
  r = (r >> 16) | (r << 16);
  return r >> (32 - frameBits);
}

// A bin index from a position in bins, clamped while still a float: NaN and negatives
// give 0, anything past the last bin gives bins (one past it).
size_t binAt(double position) {
  if (!(position >= 0.0)) return 0;
  return position < static_cast<double>(SpectrumTrace::bins) ? static_cast<size_t>(position)
                                                             : SpectrumTrace::bins;
}

// A whole number of samples from a count in samples, at least 1, clamped as a float.
size_t samplesAtLeastOne(double samples, double most) {
  if (!(samples >= 1.0)) return 1;
  return static_cast<size_t>(std::min(samples, most));
}

NVGcolor withAlpha(NVGcolor c, float alpha) {
  c.a = alpha;
  return c;
}
}  // namespace

SpectrumTrace::SpectrumTrace(const SignalHistory& history, Look look, std::function<NVGcolor()> colour)
    : history_(history),
      look_(look),
      colour_(std::move(colour)),
      fft_(frameSize),
      window_(frameSize),
      twiddles_(bins),
      frame_(frameSize),
      spectrum_(bins, spectrumFloor),
      points_(pointCount, levelFloor) {
  for (size_t i = 0; i < frameSize; ++i)
    window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                         static_cast<double>(frameSize)));
  for (size_t j = 0; j < bins; ++j) {
    const float angle =
        -2.0F * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(frameSize);
    twiddles_[j] = {std::cos(angle), std::sin(angle)};
  }
  for (size_t i = 0; i <= pointCount; ++i)
    edges_[i] = lowestFrequency * std::pow(highestFrequency / lowestFrequency,
                                           static_cast<double>(i) / static_cast<double>(pointCount));
}

void SpectrumTrace::analyse() {
  for (size_t i = 0; i < frameSize; ++i) fft_[reversed(i)] = {window_[i] * frame_[i], 0.0F};
  // In place on the interleaved real and imaginary parts (the layout std::complex
  // guarantees): through std::complex the compiler spills every product to the stack.
  float* x = reinterpret_cast<float*>(fft_.data());
  const float* w = reinterpret_cast<const float*>(twiddles_.data());
  for (size_t m = 2; m <= frameSize; m *= 2) {
    const size_t half = m / 2;
    const size_t stride = frameSize / m;
    for (size_t s = 0; s < frameSize; s += m) {
      for (size_t k = 0; k < half; ++k) {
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
  // 20 log10(max(|X| 4/2048, 0.000001)), from the squared magnitude in double, which
  // cannot overflow; the factor makes a full-scale sine at a bin centre read 0 dB.
  constexpr double scale = 4.0 / static_cast<double>(frameSize);
  for (size_t k = 0; k < bins; ++k) {
    const double re = x[2 * k];
    const double im = x[2 * k + 1];
    const double power = (re * re + im * im) * scale * scale;
    const auto level = static_cast<float>(10.0 * std::log10(std::max(power, 1e-12)));
    // Huge samples overflow the butterflies to Inf (and Inf - Inf to NaN); such a level
    // would never fall and would put NaN coordinates in the paths: count it as silence.
    spectrum_[k] = std::isfinite(level) ? level : spectrumFloor;
  }
  ++analyses_;
}

void SpectrumTrace::fall(float d, bool fresh) {
  const double binWidth = history_.sampleRate / static_cast<double>(frameSize);  // Hz
  for (size_t i = 0; i < pointCount; ++i) {
    float level = levelFloor;
    if (fresh) {
      const double lo = edges_[i];
      const double hi = edges_[i + 1];
      if (binWidth > hi - lo) {
        // The band is narrower than a bin: interpolate between the two bins around its centre.
        const double position = (lo + hi) / 2.0 / binWidth;
        const size_t k = std::min(binAt(position), lastBin - 1);
        const float t = static_cast<float>(std::min(position - static_cast<double>(k), 1.0));
        level = spectrum_[k] + (spectrum_[k + 1] - spectrum_[k]) * t;
      } else {
        // The loudest bin of the band; bins past the last are ignored.
        const size_t last = std::min(binAt(hi / binWidth), lastBin);
        for (size_t k = binAt(lo / binWidth); k <= last; ++k) level = std::max(level, spectrum_[k]);
      }
    }
    points_[i] = std::max(points_[i] - d, level);
  }
}

void SpectrumTrace::warmUp() {
  // Replays about half a second of history at a 60 Hz pace so the display does not
  // start empty: frames ending back, back - hop, ..., hop samples before the newest.
  constexpr double mostBack = 47104.0;  // keeps the oldest replayed sample well inside the ring
  const double rate = history_.sampleRate;
  const size_t hop = samplesAtLeastOne(std::floor(rate / 60.0), mostBack);
  const double half = rate / 2.0 >= 0.0 ? std::min(std::floor(rate / 2.0), mostBack) : 0.0;
  const size_t back = static_cast<size_t>(half) / hop * hop;
  for (size_t offset = back; offset >= hop; offset -= hop) {
    if (!history_.read(frame_.data(), frameSize, nullptr, offset)) continue;
    analyse();
    fall(warmUpFall, true);
  }
}

void SpectrumTrace::update(double dt) {
  const float d = std::isfinite(dt) && dt > 0.0 ? fallPerSecond * static_cast<float>(dt) : 0.0F;
  if (!started_) {
    started_ = true;
    warmUp();
  }
  const uint64_t written = history_.written.load(std::memory_order_acquire);
  uint64_t at = 0;
  if (written != lastSeen_ && history_.read(frame_.data(), frameSize, &at)) {
    lastSeen_ = at;
    analyse();
    fall(d, true);
    return;
  }
  // Nothing new, too little history, or a copy the writer overran: no fresh data.
  lastSeen_ = written;
  fall(d, false);
}

bool SpectrumTrace::animating() const {
  if (history_.written.load(std::memory_order_acquire) != lastSeen_) return true;
  return std::any_of(points_.begin(), points_.end(), [](float p) { return p > levelFloor; });
}

void SpectrumTrace::draw(NVGcontext* vg, Rect r, float glow) {
  const float bottom = r.y + r.h;
  const auto pointX = [&](size_t i) {
    return r.x + (static_cast<float>(i) + 0.5F) / static_cast<float>(pointCount) * r.w;
  };
  const auto area = [&] {
    nvgBeginPath(vg);
    nvgMoveTo(vg, r.x, bottom);
    for (size_t i = 0; i < pointCount; ++i) nvgLineTo(vg, pointX(i), yOfLevel(r, points_[i]));
    nvgLineTo(vg, r.x + r.w, bottom);
  };
  const auto curve = [&] {
    nvgBeginPath(vg);
    nvgMoveTo(vg, pointX(0), yOfLevel(r, points_[0]));
    for (size_t i = 0; i < pointCount; ++i) nvgLineTo(vg, pointX(i), yOfLevel(r, points_[i]));
  };

  const NVGcolor c = colour_();
  if (look_ == Look::front) {
    area();
    nvgFillColor(vg, withAlpha(c, 0.28F));
    nvgFill(vg);
    curve();
    glowStroke(vg, c, 1.5F, glow);
    return;
  }
  struct GridLine {
    double hertz;
    const char* label;
  };
  for (const GridLine& g : {GridLine{100.0, "100"}, GridLine{1000.0, "1k"}, GridLine{10000.0, "10k"}}) {
    const float x = xOfFrequency(r, g.hertz);
    nvgBeginPath(vg);
    nvgMoveTo(vg, x, r.y);
    nvgLineTo(vg, x, bottom);
    nvgStrokeWidth(vg, 1.0F);
    nvgStrokeColor(vg, colour(gridColour, 0.45F));
    nvgStroke(vg);
    drawText(vg, x + 4.0F, bottom - 4.0F, g.label, "mono", 9.0F, colour(gridLabel),
             NVG_ALIGN_LEFT | NVG_ALIGN_BOTTOM);
  }
  area();
  nvgFillColor(vg, withAlpha(c, 0.16F));
  nvgFill(vg);
  curve();
  glowStroke(vg, withAlpha(c, 0.8F), 1.25F, glow * 0.5F);
}

}  // namespace kit::ui
