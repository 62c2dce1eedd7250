#include "kit/ui/stage/FrequencyLines.h"

#include <cmath>

#include "kit/glyph/NanoVgCanvas.h"
#include "kit/plugin/LiveValues.h"
#include "kit/plugin/Plugin.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/stage/SpectrumAxes.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {

FrequencyLines::FrequencyLines(Plugin& plugin, Rect r, std::vector<LineSpec> lines)
    : Widget(r), plugin_(plugin), lines_(std::move(lines)) {}

float FrequencyLines::lineX(size_t index) const {
  const LineSpec& line = lines_[index];
  const double hertz =
      isMark(index) ? line.frequency : plugin_.paramValue(static_cast<uint32_t>(line.paramId));
  return xOfFrequency(bounds, hertz);
}

std::optional<double> FrequencyLines::liveFrequency(size_t index) const {
  const LiveValueSource* live = plugin_.liveValues();
  if (!live || isMark(index)) return std::nullopt;
  const auto id = static_cast<uint32_t>(lines_[index].paramId);
  const Param* param = plugin_.params.lookup(id);
  const std::optional<double> v = live->liveValue(id);
  if (!param || !v || *v < 0.0) return std::nullopt;
  return param->fromNormalized(*v);
}

bool FrequencyLines::animating() const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (isVisible(i) && liveFrequency(i)) return true;
  return false;
}

int32_t FrequencyLines::nearestLine(float x) const {
  int32_t nearest = -1;
  float best = reach;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (isMark(i) || !isVisible(i)) continue;
    const float distance = std::fabs(lineX(i) - x);
    if (distance <= best) {  // <=: on equal distances the later line wins
      best = distance;
      nearest = static_cast<int32_t>(i);
    }
  }
  return nearest;
}

bool FrequencyLines::highlighted(size_t index) const {
  if (isMark(index)) return false;
  const auto i = static_cast<int32_t>(index);
  return dragged_ == i || (hovered && nearestLine(hoverPoint_.x) == i);
}

std::string FrequencyLines::labelText(size_t index) const {
  const LineSpec& line = lines_[index];
  if (!highlighted(index)) return line.label;
  const Param* param = plugin_.params.lookup(static_cast<uint32_t>(line.paramId));
  if (!param) return line.label;
  const std::string value = plugin_.valueText(*param, plugin_.paramValue(param->id));
  return line.label.empty() ? value : line.label + " " + value;
}

float frequencyLinePixelX(float x) { return std::round(x) + 0.5F; }

std::vector<LabelPlace> placeLineLabels(Rect bounds, const std::vector<LineLabel>& labels) {
  struct Span {
    float from, to;
    int32_t row;
  };
  std::vector<Span> taken;
  std::vector<LabelPlace> out;
  out.reserve(labels.size());
  const float gap = frequencyLineLabelGap;
  for (const LineLabel& label : labels) {
    if (label.width <= 0.0F) {
      out.push_back({});
      continue;
    }
    const float xr = frequencyLinePixelX(label.x);
    const Span right{xr + gap, xr + gap + label.width, 0};
    const Span left{xr - gap - label.width, xr - gap, 0};
    const auto free = [&](Span s, int32_t row) {
      if (s.from < bounds.x || s.to > bounds.x + bounds.w) return false;
      for (const Span& t : taken)
        if (t.row == row && s.from < t.to + gap && t.from < s.to + gap) return false;
      return true;
    };
    // A label too wide for either side stays right of its line, below the others.
    LabelPlace place{false, static_cast<int32_t>(taken.size())};
    for (int32_t row = 0; row <= static_cast<int32_t>(taken.size()); ++row) {
      if (free(right, row)) {
        place = {false, row};
        break;
      }
      if (free(left, row)) {
        place = {true, row};
        break;
      }
    }
    Span s = place.left ? left : right;
    s.row = place.row;
    taken.push_back(s);
    out.push_back(place);
  }
  return out;
}

void drawFrequencyLine(glyph::Canvas& canvas, Rect bounds, float x, glyph::Colour c, bool mark,
                       bool highlighted, std::string_view label, float labelSize, float labelTop,
                       LabelPlace place) {
  const float top = bounds.y;
  const float xr = frequencyLinePixelX(x);  // a crisp 1 px line on the pixel grid
  glyph::Pen& line = canvas.beginPath();
  line.moveTo({xr, top});
  line.lineTo({xr, bounds.y + bounds.h});
  canvas.stroke(c, highlighted ? 2.0F : 1.0F);
  if (!mark) {
    glyph::Pen& tab = canvas.beginPath();
    tab.moveTo({xr - 3.0F, top});
    tab.lineTo({xr + 3.0F, top});
    tab.lineTo({xr + 3.0F, top + 6.0F});
    tab.lineTo({xr - 3.0F, top + 6.0F});
    canvas.fill(c);
  }
  if (label.empty()) return;
  const float y = top + labelTop + static_cast<float>(place.row) * frequencyLineLabelRow;
  const float gap = frequencyLineLabelGap;
  canvas.text({place.left ? xr - gap : xr + gap, y}, label,
              {"mono", labelSize, place.left ? glyph::TextAlign::right : glyph::TextAlign::left,
               glyph::TextBaseline::top},
              c);
}

void drawFrequencyLine(NVGcontext* vg, Rect bounds, float x, NVGcolor c, bool mark, bool highlighted,
                       std::string_view label, LabelPlace place) {
  glyph::NanoVgCanvas canvas(vg);
  drawFrequencyLine(canvas, bounds, x, {c.r, c.g, c.b, c.a}, mark, highlighted, label, frequencyLineLabelSize,
                    frequencyLineLabelTop, place);
}

void FrequencyLines::draw(NVGcontext* vg) {
  std::vector<size_t> shown;
  std::vector<std::string> texts;
  std::vector<LineLabel> labels;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!isVisible(i)) continue;
    shown.push_back(i);
    texts.push_back(labelText(i));
    const float width =
        texts.back().empty() ? 0.0F : textWidth(vg, texts.back(), "mono", frequencyLineLabelSize);
    labels.push_back({lineX(i), width});
  }
  const std::vector<LabelPlace> places = placeLineLabels(bounds, labels);
  for (size_t k = 0; k < shown.size(); ++k) {
    const size_t i = shown[k];
    const LineSpec& line = lines_[i];
    const NVGcolor c =
        isMark(i) ? colour(palette::dimText) : (line.colour ? line.colour() : colour(currentTheme().accent));
    drawFrequencyLine(vg, bounds, lineX(i), c, isMark(i), highlighted(i), texts[k], places[k]);
    // A modulated value: a thin second line where the modulation takes it.
    if (const std::optional<double> live = liveFrequency(i)) {
      const float xl = frequencyLinePixelX(xOfFrequency(bounds, *live));
      if (xl != frequencyLinePixelX(lineX(i))) {
        nvgBeginPath(vg);
        nvgMoveTo(vg, xl, bounds.y);
        nvgLineTo(vg, xl, bounds.y + bounds.h);
        nvgStrokeWidth(vg, 1.0F);
        nvgStrokeColor(vg, nvgTransRGBAf(c, 0.5F));
        nvgStroke(vg);
      }
    }
  }
}

void FrequencyLines::mouseDown(Point p, bool) {
  hoverPoint_ = p;  // a double click's second press finds its line here
  dragged_ = nearestLine(p.x);
  if (dragged_ >= 0)
    plugin_.beginGesture(static_cast<uint32_t>(lines_[static_cast<size_t>(dragged_)].paramId));
}

void FrequencyLines::mouseDrag(Point p, bool) {
  if (dragged_ < 0) return;
  // The line follows the pointer's absolute x; fine mode and vertical motion do nothing.
  const auto id = static_cast<uint32_t>(lines_[static_cast<size_t>(dragged_)].paramId);
  const Param* param = plugin_.params.lookup(id);
  if (!param) return;
  const double hertz = frequencyAtX(bounds, p.x);
  plugin_.setParam(id, std::fmin(std::fmax(hertz, param->min), param->max));
}

void FrequencyLines::mouseUp() {
  // Ends only a gesture mouseDown began: the release after a double click has none.
  if (dragged_ < 0) return;
  plugin_.endGesture(static_cast<uint32_t>(lines_[static_cast<size_t>(dragged_)].paramId));
  dragged_ = -1;
}

void FrequencyLines::doubleClick() {
  const int32_t line = nearestLine(hoverPoint_.x);
  if (line < 0) return;
  const auto id = static_cast<uint32_t>(lines_[static_cast<size_t>(line)].paramId);
  const Param* param = plugin_.params.lookup(id);
  if (!param) return;
  plugin_.beginGesture(id);
  plugin_.setParam(id, param->def);
  plugin_.endGesture(id);
}

void FrequencyLines::wheel(float steps, bool fine) {
  const int32_t line = dragged_ >= 0 ? dragged_ : nearestLine(hoverPoint_.x);
  if (line < 0) return;
  const auto id = static_cast<uint32_t>(lines_[static_cast<size_t>(line)].paramId);
  const Param* param = plugin_.params.lookup(id);
  if (!param) return;
  const double n = param->toNormalized(plugin_.paramValue(id));
  const double x = param->fromNormalized(n + static_cast<double>(steps) * (fine ? fineWheelStep : wheelStep));
  if (dragged_ >= 0) {  // joins the drag's open gesture
    plugin_.setParam(id, x);
    return;
  }
  plugin_.beginGesture(id);
  plugin_.setParam(id, x);
  plugin_.endGesture(id);
}

std::optional<uint32_t> FrequencyLines::paramAt() const {
  const int32_t line = nearestLine(hoverPoint_.x);
  if (line < 0) return std::nullopt;
  return static_cast<uint32_t>(lines_[static_cast<size_t>(line)].paramId);
}

std::optional<Help> FrequencyLines::help() const {
  return Help{
      "Frequency lines",
      "Drag a line sideways to set its frequency; right-click it for Reset and the host's entries. A line "
      "without a knob is a mark."};
}

}  // namespace kit::ui
