#include "kit/ui/SpectrumTrace.h"

#include <algorithm>
#include <cmath>

#include "kit/plugin/SignalHistory.h"
#include "kit/ui/Draw.h"
#include "kit/ui/SpectrumAxes.h"

namespace kit::ui {
namespace {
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
      frame_(frameSize),
      power_(bins),
      spectrum_(bins, SpectrumAnalyser::spectrumFloor),
      levels_(pointCount, levelFloor),
      points_(pointCount, levelFloor) {}

void SpectrumTrace::analyse() {
  analyser_.analyse(frame_, power_);
  for (size_t k = 0; k < bins; ++k) spectrum_[k] = levelOfPower(power_[k]);
  ++analyses_;
}

void SpectrumTrace::fall(float d, bool fresh) {
  if (fresh) levelsOnAxis(spectrum_, history_.sampleRate, levels_);
  for (size_t i = 0; i < pointCount; ++i)
    points_[i] = std::max(points_[i] - d, fresh ? levels_[i] : levelFloor);
  if (kept_) std::copy(points_.begin(), points_.end(), kept_->begin());
}

void SpectrumTrace::keepPointsIn(std::vector<float>& store) {
  if (store.size() == pointCount)
    std::copy(store.begin(), store.end(), points_.begin());
  else
    store = points_;
  kept_ = &store;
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
  if (look_ == Look::backdrop) drawSpectrumGrid(vg, r);
  drawSpectrum(vg, r, points_, colour_(), look_, glow);
}

SpectrumStyle spectrumStyle(SpectrumTrace::Look look) {
  if (look == SpectrumTrace::Look::front) return {0.28F, 1.0F, 1.5F, 1.0F};
  return {0.16F, 0.8F, 1.25F, 0.5F};
}

float spectrumPointX(Rect r, std::size_t i) {
  return r.x + (static_cast<float>(i) + 0.5F) / static_cast<float>(SpectrumTrace::pointCount) * r.w;
}

void drawSpectrum(NVGcontext* vg, Rect r, std::span<const float> points, NVGcolor colour,
                  SpectrumTrace::Look look, float glow) {
  const SpectrumStyle style = spectrumStyle(look);
  const float bottom = r.y + r.h;
  nvgBeginPath(vg);
  nvgMoveTo(vg, r.x, bottom);
  for (size_t i = 0; i < points.size(); ++i) nvgLineTo(vg, spectrumPointX(r, i), yOfLevel(r, points[i]));
  nvgLineTo(vg, r.x + r.w, bottom);
  nvgFillColor(vg, withAlpha(colour, style.fillAlpha));
  nvgFill(vg);
  if (points.empty()) return;
  nvgBeginPath(vg);
  nvgMoveTo(vg, spectrumPointX(r, 0), yOfLevel(r, points[0]));
  for (size_t i = 0; i < points.size(); ++i) nvgLineTo(vg, spectrumPointX(r, i), yOfLevel(r, points[i]));
  glowStroke(vg, withAlpha(colour, style.lineAlpha), style.lineWidth, glow * style.glowScale);
}

void drawSpectrumGrid(NVGcontext* vg, Rect r) {
  const float bottom = r.y + r.h;
  for (const SpectrumGridLine& g : spectrumGridLines) {
    const float x = xOfFrequency(r, g.hertz);
    nvgBeginPath(vg);
    nvgMoveTo(vg, x, r.y);
    nvgLineTo(vg, x, bottom);
    nvgStrokeWidth(vg, 1.0F);
    nvgStrokeColor(vg, colour(spectrumGridColour, spectrumGridAlpha));
    nvgStroke(vg);
    drawText(vg, x + 4.0F, bottom - 4.0F, g.label, "mono", spectrumGridLabelSize, colour(spectrumGridLabel),
             NVG_ALIGN_LEFT | NVG_ALIGN_BOTTOM);
  }
}

}  // namespace kit::ui
