/*
 * Turns pointer, wheel and text input into parameter changes and draws the dial from the plug-in's
 * current value. That value is not cached here: draw() and turn() read it afresh, so a drag
 * continues from a change made elsewhere. A press opens a gesture, drags add increments and the
 * release closes it, with dragGesture_ keeping begin and end paired. draw() also leaves results
 * for other calls: the box width behind valueBox() and editableAt(), and the caption that
 * animating() compares.
 */
#include "kit/ui/widgets/Knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nanovg.h>

#include "kit/plugin/Plugin.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/plugin/LiveValues.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {
namespace {
constexpr float pi = std::numbers::pi_v<float>;
constexpr float startAngle = 3.0F * pi / 4.0F;
constexpr float sweep = 3.0F * pi / 2.0F;
constexpr float boxHeight = 20.0F;
constexpr float valueTextSize = 12.0F;  // "mono"
constexpr float minArc = 0.001F;        // radians: shorter arcs are not drawn

constexpr uint32_t ringTrack = 0x2F2B28;  // rgb(47, 43, 40)
constexpr uint32_t valueBoxFill = palette::nearBlack;
constexpr uint32_t captionColour = palette::dimText;

// Dragging 22 px moves the value by 0.1 of the range, or by about 0.016 in fine mode.
constexpr double dragSweep = 220.0;       // px for the whole range
constexpr double fineDragSweep = 1400.0;  // px, Shift or Ctrl held

void arc(NVGcontext* vg, Point c, float radius, float from, float to, float width, NVGcolor colour) {
  nvgBeginPath(vg);
  nvgArc(vg, c.x, c.y, radius, from, to, NVG_CW);
  nvgLineCap(vg, NVG_BUTT);
  nvgStrokeWidth(vg, width);
  nvgStrokeColor(vg, colour);
  nvgStroke(vg);
}

float clamp01(double n) { return static_cast<float>(std::clamp(n, 0.0, 1.0)); }
}  // namespace

// Both heights are the diameter plus 43: the caption starts 28 below the dial, which leaves 15 for
// its line and the margin.
KnobGeometry knobGeometry(KnobStyle style) {
  if (style == KnobStyle::large) return {80.0F, 5.0F, 37.5F, 26.0F, 3.0F, 123.0F};
  return {48.0F, 3.5F, 22.25F, 15.0F, 2.0F, 91.0F};
}

float knobHeight(bool compact) {
  return knobGeometry(compact ? KnobStyle::compact : KnobStyle::large).height;
}

float knobAngle(double normalized) { return startAngle + static_cast<float>(normalized) * sweep; }

bool isBipolar(const Param& display) {
  if (display.unit == Unit::pan) return true;
  // The tolerance is relative to max, so -12..12 passes and -60..12 does not. With max at or below
  // zero the comparison cannot hold.
  return display.min < 0.0 && std::fabs(display.max + display.min) < display.max * 1e-9;
}

// A 30 px text gives 46 and a 15 px text gives the minimum 36; in a 40 px widget the first is cut
// to 40.
float valueBoxWidth(float widestText, float widgetWidth) {
  float w = widestText + 16.0F;
  if (w <= 36.0F) w = 36.0F;
  return std::min(widgetWidth, w);
}

Rect valueBoxRect(Rect bounds, KnobStyle style, float boxWidth) {
  const float cx = bounds.x + bounds.w / 2.0F;
  return {std::round(cx - boxWidth / 2.0F), bounds.y + knobGeometry(style).diameter + 4.0F,
          std::round(boxWidth), boxHeight};
}

Knob::Knob(Plugin& plugin, uint32_t paramId, Rect r, KnobStyle style, std::string label)
    : Control(plugin, paramId, r), style_(style), label_(std::move(label)), boxWidth_(std::min(36.0F, r.w)) {}

Knob::Knob(Plugin& plugin, uint32_t paramId, Rect r) : Knob(plugin, paramId, r, KnobStyle::compact, {}) {}

// The label function comes first, then the fixed label, then the parameter's name.
std::string Knob::caption() const {
  if (labelFunction_) {
    std::string text = labelFunction_();
    if (!text.empty()) return text;
  }
  return label_.empty() ? std::string(param_.name) : label_;
}

// Asks for frames while an assignment exists, or while the label function returns something other
// than the caption last drawn. Drawing the new caption makes the two equal again, which ends the
// second case.
bool Knob::animating() const {
  const LiveValueSource* live = plugin_.liveValues();
  if (live && live->assignments(param_.id)) return true;
  return labelFunction_ && caption() != lastCaption_;
}

// ----- input --------------------------------------------------------------------

void Knob::turn(double delta) {
  const double n = param_.toNormalized(plugin_.paramValue(param_.id));
  plugin_.setParam(param_.id, param_.fromNormalized(n + delta));
}

void Knob::mouseDown(Point p, bool) {
  dragPoint_ = p;
  // A second press during an open gesture only moves the drag point; another begin would have no
  // matching end.
  if (dragGesture_) return;
  dragGesture_ = true;
  plugin_.beginGesture(param_.id);
}

void Knob::mouseDrag(Point p, bool fine) {
  if (!dragGesture_) return;  // held after a double click: the reset is done
  // Screen y grows downwards, so the subtraction makes an upward drag positive. Measuring from the
  // previous point rather than the press lets the fine key change mid-drag without a jump.
  const double delta = static_cast<double>(dragPoint_.y - p.y) / (fine ? fineDragSweep : dragSweep);
  dragPoint_ = p;
  turn(delta);
}

void Knob::mouseUp() {
  if (!dragGesture_) return;
  dragGesture_ = false;
  plugin_.endGesture(param_.id);
}

// Leaves dragGesture_ alone, so a drag or release that follows with no press gesture open does
// nothing.
void Knob::doubleClick() {
  plugin_.beginGesture(param_.id);
  plugin_.setParam(param_.id, param_.def);
  plugin_.endGesture(param_.id);
}

void Knob::wheel(float steps, bool fine) {
  const double delta = static_cast<double>(steps) * (fine ? fineWheelStep : wheelStep);
  if (dragGesture_) {  // the wheel over the knob being dragged joins the open gesture
    turn(delta);
    return;
  }
  plugin_.beginGesture(param_.id);
  turn(delta);
  plugin_.endGesture(param_.id);
}

// Every text of a stepped range, else the ends, the default and a fine sweep of the range
// (each digit count and sign it passes through).
float Knob::widestValueText(NVGcontext* vg) const {
  float widest = 0.0F;
  const auto measure = [&](double x) {
    widest = std::max(widest, textWidth(vg, plugin_.valueText(param_, x), fonts::mono, valueTextSize));
  };
  measure(param_.min);
  measure(param_.max);
  measure(param_.def);
  if (param_.stepped()) {
    // Stepped values are visited one unit apart, starting at min.
    for (double x = param_.min; x <= param_.max; x += 1.0) measure(x);
  } else {
    constexpr int sweep = 256;
    // Takes 257 samples, evenly spaced in normalised units rather than in the parameter's own.
    for (int i = 0; i <= sweep; ++i) measure(param_.fromNormalized(static_cast<double>(i) / sweep));
  }
  return widest;
}

bool Knob::editableAt(Point p) const { return valueBox().contains(p); }

std::string Knob::editText() const { return plugin_.valueText(param_, plugin_.paramValue(param_.id)); }

void Knob::commitText(std::string_view text) { plugin_.setParamFromText(param_.id, text); }

bool Knob::acceptsPayload(const Payload& payload) const {
  const LiveValueSource* live = plugin_.liveValues();
  return live && payload.kind == "modulation" && live->acceptsPayload(payload, param_.id);
}

void Knob::dropPayload(const Payload& payload) {
  // Repeats the acceptance test, so a payload of another kind never reaches the source.
  if (LiveValueSource* live = plugin_.liveValues(); live && acceptsPayload(payload))
    live->dropPayload(payload, param_.id);
}

// ----- drawing --------------------------------------------------------------------

void Knob::draw(NVGcontext* vg) {
  const Theme& theme = currentTheme();
  const KnobGeometry g = knobGeometry(style_);
  const Point c{bounds.x + bounds.w / 2.0F, bounds.y + g.diameter / 2.0F};
  const Param display = plugin_.displayParam(param_);
  const double value = plugin_.paramValue(param_.id);
  const double n = param_.toNormalized(value);
  // If zero sits at 0.5, n = 0.75 fills the ring from 0.5 to 0.75 and n = 0.25 fills it from 0.25
  // to 0.5. Other ranges fill from the lower left.
  const double anchor = isBipolar(display) ? display.toNormalized(0.0) : 0.0;

  arc(vg, c, g.ringRadius, startAngle, startAngle + sweep, g.ringWidth, colour(ringTrack));
  const float from = knobAngle(std::min(n, anchor));
  const float to = knobAngle(std::max(n, anchor));
  if (to - from > minArc)
    arc(vg, c, g.ringRadius, from, to, g.ringWidth,
        colour(hovered || pressed ? theme.accentBright : theme.accent));
  drawLiveValues(vg, c, n);

  nvgBeginPath(vg);
  nvgCircle(vg, c.x, c.y, g.bodyRadius);
  nvgFillColor(vg, colour(palette::keyFace));
  nvgFill(vg);
  const float a = knobAngle(n);
  const float inner = 0.3F * g.bodyRadius;
  // The round cap adds half a stroke: on a large knob the line ends at 23 and its cap at 24.5,
  // inside the body's 26.
  const float outer = g.bodyRadius - g.pointerWidth;
  nvgBeginPath(vg);
  nvgMoveTo(vg, c.x + std::cos(a) * inner, c.y + std::sin(a) * inner);
  nvgLineTo(vg, c.x + std::cos(a) * outer, c.y + std::sin(a) * outer);
  nvgLineCap(vg, NVG_ROUND);
  nvgStrokeWidth(vg, g.pointerWidth);
  nvgStrokeColor(vg, colour(palette::brightText));
  nvgStroke(vg);

  // Sized once for the widest text the range can show, so the box keeps its width while
  // turning (and the area that opens the value edit stays put).
  if (widestText_ < 0.0F) widestText_ = widestValueText(vg);
  // Only the text measurement is kept; the width is limited again each frame because the bounds
  // may change. It must be set before valueBox() is read below.
  boxWidth_ = valueBoxWidth(widestText_, bounds.w);
  const Rect box = valueBox();
  roundedRect(vg, box, 3.0F);
  nvgFillColor(vg, colour(valueBoxFill));
  nvgFill(vg);
  if (editBuffer)
    drawEditState(vg, box);
  else
    drawText(vg, box.x + box.w / 2.0F, box.y + boxHeight / 2.0F, plugin_.valueText(param_, value),
             fonts::mono, valueTextSize, colour(pressed ? theme.accentBright : theme.accentText),
             NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE);

  // Kept so that animating() can tell when the label function's answer has changed.
  lastCaption_ = caption();
  drawLabel(vg, c.x, bounds.y + g.diameter + 28.0F, lastCaption_, colour(captionColour),
            NVG_ALIGN_CENTER | NVG_ALIGN_TOP);
}

void Knob::drawEditState(NVGcontext* vg, Rect box) const {
  const Theme& theme = currentTheme();
  // The half-pixel inset keeps the 1 px border inside the box.
  roundedRect(vg, {box.x + 0.5F, box.y + 0.5F, box.w - 1.0F, box.h - 1.0F}, 3.0F);
  nvgStrokeWidth(vg, 1.0F);
  nvgStrokeColor(vg, colour(theme.accent));
  nvgStroke(vg);
  // Clips a text wider than the box. The reset at the end is needed because the caption, drawn
  // next, lies below this area and would vanish.
  nvgScissor(vg, box.x, box.y, box.w, box.h);
  const float t = textWidth(vg, *editBuffer, fonts::mono, valueTextSize);
  const float tx = std::round(box.x + box.w / 2.0F - t / 2.0F);
  const float ty = std::round(box.y + box.h / 2.0F - 7.0F);
  // Marks the whole text as about to be replaced; drawn first so that it lies behind the letters.
  if (replaceOnType && !editBuffer->empty()) {
    nvgBeginPath(vg);
    nvgRect(vg, tx - 1.0F, ty, t + 2.0F, 14.0F);
    nvgFillColor(vg, colour(theme.accentDark));
    nvgFill(vg);
  }
  drawText(vg, tx, box.y + box.h / 2.0F, *editBuffer, fonts::mono, valueTextSize, colour(palette::brightText),
           NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
  nvgBeginPath(vg);
  // The caret stands after the last character, as the buffer is shown without a cursor position of
  // its own.
  nvgRect(vg, tx + t + 1.0F, ty, 1.0F, 14.0F);
  nvgFillColor(vg, colour(theme.accent));
  nvgFill(vg);
  nvgResetScissor(vg);
}

void Knob::drawLiveValues(NVGcontext* vg, Point c, double n) const {
  const LiveValueSource* live = plugin_.liveValues();
  if (!live) return;
  const Theme& theme = currentTheme();
  const KnobGeometry g = knobGeometry(style_);
  if (payloadHover) {
    nvgBeginPath(vg);
    // Lies 2 px outside the ring: radius 42 on a large knob, whose ring ends at 40.
    nvgCircle(vg, c.x, c.y, g.ringRadius + g.ringWidth / 2.0F + 2.0F);
    nvgStrokeWidth(vg, 1.0F);
    nvgStrokeColor(vg, colour(theme.accent));
    nvgStroke(vg);
  }
  // Runs between ring and body: 32.25 on a large knob (ring's inner edge 35, body 26), 17.75 on a
  // compact one (20.5 and 15).
  const float r2 = g.ringRadius - g.ringWidth / 2.0F - 2.75F;
  if (const std::optional<LiveRange> range = live->assignments(param_.id)) {
    // The range is relative to the knob's position. At n = 0.8 an upper reach of 0.5 would pass
    // the end, so the arc stops at 1.
    const float from = knobAngle(clamp01(n + range->lower));
    const float to = knobAngle(clamp01(n + range->upper));
    if (to - from > minArc) arc(vg, c, r2, from, to, 1.5F, colour(theme.accent, 0.35F));
  }
  const std::optional<double> v = live->liveValue(param_.id);
  // A negative live value is treated like none: no arc and no dot.
  if (!v || *v < 0.0) return;
  const float at = knobAngle(clamp01(*v));
  const float here = knobAngle(n);
  if (std::fabs(at - here) > minArc)
    arc(vg, c, r2, std::min(here, at), std::max(here, at), 1.5F, colour(theme.accentBright));
  nvgBeginPath(vg);
  // The dot is one and a half ring widths across, so it stands out on both sides of the ring.
  nvgCircle(vg, c.x + std::cos(at) * g.ringRadius, c.y + std::sin(at) * g.ringRadius, 0.75F * g.ringWidth);
  nvgFillColor(vg, colour(palette::brightText));
  nvgFill(vg);
}

}  // namespace kit::ui
