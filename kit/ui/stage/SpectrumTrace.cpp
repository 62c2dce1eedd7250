#include "kit/ui/stage/SpectrumTrace.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/glyph/NanoVgCanvas.h"
#include "kit/plugin/SignalHistory.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/stage/SpectrumAxes.h"

namespace kit::ui {
namespace {
// A whole number of samples from a count in samples, at least 1, clamped as a float.
size_t samplesAtLeastOne(double samples, double most) {
  if (!(samples >= 1.0)) return 1;
  return static_cast<size_t>(std::min(samples, most));
}

glyph::Colour canvasColour(NVGcolor c) { return {c.r, c.g, c.b, c.a}; }

glyph::Point pointAt(Rect r, std::span<const float> points, size_t i) {
  return {spectrumPointX(r, i), yOfLevel(r, points[i])};
}

// The area under a curve is filled as one path, or (given NanoVG's context) in convex
// pieces side by side. NanoVG fills a concave path by stencilling its whole bounding box
// and covering it again; a convex one it draws straight. On the stage's additive layer
// the anti-aliased edges of two pieces that share a vertical side add up to the one edge
// of a whole fill.

float turn(glyph::Point a, glyph::Point b, glyph::Point c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// Tells whether b lies on the line through a and c, or on a or c, within what changes no pixel.
bool passedOver(glyph::Point a, glyph::Point b, glyph::Point c) {
  const float ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y);
  if (ab < 0.01F || bc < 0.01F) return true;
  return std::fabs(turn(a, b, c)) <= 1e-3F * ab * bc;
}

// The area under top[first..last] down to bottom as one convex path: its corners without
// those NanoVG would call straight (a straight corner makes it fill a path as concave).
// A piece without height is the floor's bottom row, as a whole fill draws it.
void fillPiece(glyph::Canvas& canvas, NVGcontext* vg, std::span<const glyph::Point> top, size_t first,
               size_t last, float bottom, glyph::Colour colour) {
  std::array<glyph::Point, SpectrumTrace::pointCount + 4> corner;
  size_t n = 0;
  corner[n++] = {top[first].x, bottom};
  for (size_t i = first; i <= last; ++i) corner[n++] = top[i];
  corner[n++] = {top[last].x, bottom};
  // Drop straight corners until none is left (each pass looks at every corner once).
  for (bool dropped = true; dropped && n >= 3;) {
    dropped = false;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
      const glyph::Point prev = kept > 0 ? corner[kept - 1] : corner[n - 1];
      if (passedOver(prev, corner[i], corner[(i + 1) % n])) {
        dropped = true;
        continue;
      }
      corner[kept++] = corner[i];
    }
    n = kept;
  }
  glyph::Pen& pen = canvas.beginPath();
  if (n < 3) {
    if (!(top[last].x > top[first].x)) return;
    pen.moveTo({top[first].x, bottom - 1.0F});
    pen.lineTo({top[last].x, bottom - 1.0F});
    pen.lineTo({top[last].x, bottom});
    pen.lineTo({top[first].x, bottom});
    // Whole pixels: the edges of a row without height would overlap at its ends.
    nvgShapeAntiAlias(vg, 0);
    canvas.fill(colour);
    nvgShapeAntiAlias(vg, 1);
    return;
  }
  {
    pen.moveTo(corner[0]);
    for (size_t i = 1; i < n; ++i) pen.lineTo(corner[i]);
  }
  canvas.fill(colour);
}

// The area under top down to bottom, cut where the curve bends up (there the area is concave).
// A piece NanoVG still finds concave it fills as before, stencilled.
void fillInConvexPieces(glyph::Canvas& canvas, NVGcontext* vg, std::span<const glyph::Point> top,
                        float bottom, glyph::Colour colour) {
  size_t from = 0;
  for (size_t i = 1; i + 1 < top.size(); ++i) {
    if (turn(top[i - 1], top[i], top[i + 1]) >= 0.0F || passedOver(top[i - 1], top[i], top[i + 1])) continue;
    // A steep side meeting the cut makes a sliver, whose edges NanoVG moves inwards past
    // each other: the cut waits, and the piece is filled as a concave one.
    if (top[i - 1].y - top[i].y > top[i].x - top[i - 1].x ||
        top[i + 1].y - top[i].y > top[i + 1].x - top[i].x)
      continue;
    fillPiece(canvas, vg, top, from, i, bottom, colour);
    from = i;
  }
  if (top.size() >= 2) fillPiece(canvas, vg, top, from, top.size() - 1, bottom, colour);
}

// Points first .. last - 1 as an area down to the bottom at both ends, then as a line.
void drawSpan(glyph::Canvas& canvas, Rect r, std::span<const float> points, size_t first, size_t last,
              float left, float right, glyph::Colour colour, const SpectrumStyle& style, float glow,
              NVGcontext* pieces) {
  const float bottom = r.y + r.h;
  if (pieces && last - first <= SpectrumTrace::pointCount) {
    std::array<glyph::Point, SpectrumTrace::pointCount + 2> top;
    size_t n = 0;
    top[n++] = {left, bottom};
    for (size_t i = first; i < last; ++i) top[n++] = pointAt(r, points, i);
    top[n++] = {right, bottom};
    fillInConvexPieces(canvas, pieces, std::span(top.data(), n), bottom, colour.withAlpha(style.fillAlpha));
  } else {
    glyph::Pen& area = canvas.beginPath();
    area.moveTo({left, bottom});
    for (size_t i = first; i < last; ++i) area.lineTo(pointAt(r, points, i));
    area.lineTo({right, bottom});
    canvas.fill(colour.withAlpha(style.fillAlpha));
  }
  if (first >= last) return;
  glyph::Pen& line = canvas.beginPath();
  line.moveTo(pointAt(r, points, first));
  for (size_t i = first + 1; i < last; ++i) line.lineTo(pointAt(r, points, i));
  glowStroke(canvas, colour.withAlpha(style.lineAlpha), style.lineWidth, glow * style.glowScale);
}

void drawSpectrum(glyph::Canvas& canvas, Rect r, std::span<const float> points, glyph::Colour colour,
                  SpectrumTrace::Look look, float glow, SpectrumExtent extent, NVGcontext* pieces);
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

bool SpectrumTrace::newestFrameQuiet(uint64_t written) const {
  if (written == quietAt_) return true;
  if (written < frameSize) return true;  // nothing to analyse yet
  // Read in place: a sample the writer replaced meanwhile is newer audio, as good to look at.
  float peak = 0.0F;
  for (uint64_t k = written - frameSize; k < written; ++k)
    peak = std::max(peak,
                    std::fabs(history_.samples[k % SignalHistory::capacity].load(std::memory_order_relaxed)));
  if (peak > quietPeak) return false;  // NaN is passed over: analysed, it reads as the floor
  quietAt_ = written;
  return true;
}

bool SpectrumTrace::animating() const {
  if (std::any_of(points_.begin(), points_.end(), [](float p) { return p > levelFloor; })) return true;
  const uint64_t written = history_.written.load(std::memory_order_acquire);
  if (written == lastSeen_) return false;
  // Before the first update the warm-up has not looked at the history yet.
  return !started_ || !newestFrameQuiet(written);
}

void SpectrumTrace::draw(NVGcontext* vg, Rect r, float glow) {
  glyph::NanoVgCanvas canvas(vg);
  if (look_ == Look::backdrop) drawSpectrumGrid(canvas, r);
  drawSpectrum(canvas, r, points_, canvasColour(colour_()), look_, glow, SpectrumExtent::whole, vg);
}

SpectrumStyle spectrumStyle(SpectrumTrace::Look look) {
  if (look == SpectrumTrace::Look::front) return {0.28F, 1.0F, 1.5F, 1.0F};
  return {0.16F, 0.8F, 1.25F, 0.5F};
}

float spectrumPointX(Rect r, std::size_t i) {
  return r.x + (static_cast<float>(i) + 0.5F) / static_cast<float>(SpectrumTrace::pointCount) * r.w;
}

namespace {
void drawSpectrum(glyph::Canvas& canvas, Rect r, std::span<const float> points, glyph::Colour colour,
                  SpectrumTrace::Look look, float glow, SpectrumExtent extent, NVGcontext* pieces) {
  const SpectrumStyle style = spectrumStyle(look);
  if (extent == SpectrumExtent::whole) {
    drawSpan(canvas, r, points, 0, points.size(), r.x, r.x + r.w, colour, style, glow, pieces);
    return;
  }
  // Each run of points above the floor, with the floor points on either side so that the
  // curve comes down to the floor at its ends.
  const auto above = [&](size_t i) { return points[i] > levelFloor; };
  for (size_t i = 0; i < points.size();) {
    if (!above(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < points.size() && above(end)) ++end;
    const size_t first = i > 0 ? i - 1 : 0, last = std::min(end + 1, points.size());
    drawSpan(canvas, r, points, first, last, spectrumPointX(r, first), spectrumPointX(r, last - 1), colour,
             style, glow, pieces);
    i = end;
  }
}

}  // namespace

void drawSpectrum(glyph::Canvas& canvas, Rect r, std::span<const float> points, glyph::Colour colour,
                  SpectrumTrace::Look look, float glow, SpectrumExtent extent) {
  drawSpectrum(canvas, r, points, colour, look, glow, extent, nullptr);
}

void drawSpectrum(NVGcontext* vg, Rect r, std::span<const float> points, NVGcolor colour,
                  SpectrumTrace::Look look, float glow) {
  glyph::NanoVgCanvas canvas(vg);
  drawSpectrum(canvas, r, points, canvasColour(colour), look, glow, SpectrumExtent::whole, vg);
}

void drawSpectrumGrid(glyph::Canvas& canvas, Rect r, const SpectrumGrid& grid) {
  const float bottom = r.y + r.h;
  const glyph::Colour line = glyph::Colour::rgb(spectrumGridColour, spectrumGridAlpha);
  const glyph::Colour label = glyph::Colour::rgb(spectrumGridLabel);
  for (const SpectrumGridLine& g : grid.lines) {
    const float x = xOfFrequency(r, g.hertz);
    glyph::Pen& pen = canvas.beginPath();
    pen.moveTo({x, r.y});
    pen.lineTo({x, bottom});
    canvas.stroke(line, 1.0F);
    if (grid.labels == GridLabels::insideBottom) {
      canvas.text({x + 4.0F, bottom - 4.0F}, g.label,
                  {"mono", grid.labelSize, glyph::TextAlign::left, glyph::TextBaseline::bottom}, label);
      continue;
    }
    const glyph::TextAlign align = x <= r.x + 1.0F         ? glyph::TextAlign::left
                                   : x >= r.x + r.w - 1.0F ? glyph::TextAlign::right
                                                           : glyph::TextAlign::centre;
    canvas.text({x, bottom + grid.labelSize}, g.label,
                {"mono", grid.labelSize, align, glyph::TextBaseline::middle}, label);
  }
}

void drawSpectrumGrid(NVGcontext* vg, Rect r) {
  glyph::NanoVgCanvas canvas(vg);
  drawSpectrumGrid(canvas, r);
}

}  // namespace kit::ui
