#include "kit/ui/stage/StageControls.h"

#include <cmath>
#include <numbers>

#include <nanovg.h>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {
namespace {
constexpr float radius = 4.0F;
constexpr float dimAlpha = 0.55F;

NVGcolor unlit() { return colour(palette::dimText, dimAlpha); }
}  // namespace

StageControls::StageControls(Rect stage, StageSettings settings, Plugin* plugin)
    : Widget({stage.x + stage.w - 76.0F, stage.y + 6.0F, 70.0F, buttonSize}),
      settings_(settings),
      plugin_(plugin) {}

Rect StageControls::buttonRect(Button b) const {
  return {bounds.x + buttonPitch * static_cast<float>(b), bounds.y, buttonSize, buttonSize};
}

std::optional<StageControls::Button> StageControls::buttonAt(Point p) const {
  for (Button b : {Button::glow, Button::trails, Button::freeze})
    if (buttonRect(b).contains(p)) return b;
  return std::nullopt;
}

std::string StageControls::tooltip(Button b) const {
  static const char* const glowNames[] = {"Glow Off", "Glow Soft", "Glow Bright"};
  static const char* const trailsNames[] = {"Trails Off", "Trails Short", "Trails Long"};
  switch (b) {
  case Button::glow: return glowNames[levelIndex(settings_.glow, glowLevels)];
  case Button::trails: return trailsNames[levelIndex(settings_.trails, trailsLevels)];
  case Button::freeze: break;
  }
  return settings_.frozen ? "Frozen" : "Freeze";
}

void StageControls::mouseDown(Point p, bool) {
  hoverPoint_ = p;  // where a following double click's second press lands
  const std::optional<Button> button = buttonAt(p);
  std::optional<Plugin::SavedStateChange> change;
  if (plugin_) change.emplace(*plugin_);
  if (button == Button::glow) settings_.glow = nextLevel(settings_.glow, glowLevels);
  if (button == Button::trails) settings_.trails = nextLevel(settings_.trails, trailsLevels);
  if (button == Button::freeze) settings_.frozen = !settings_.frozen;
}

void StageControls::draw(NVGcontext* vg) {
  const Rect b = bounds;
  if (backdrop) {
    // 6 px inside the stage's corner, the plate reaches its top and right edges.
    roundedRect(vg, {b.x - 2.0F, b.y - 6.0F, b.w + 8.0F, b.h + 8.0F}, radius);
    nvgFillColor(vg, colour(palette::nearBlack));
    nvgFill(vg);
  }
  // The hovered button, or none (-1).
  const int under = hovered && buttonAt(hoverPoint_) ? static_cast<int>(*buttonAt(hoverPoint_)) : -1;
  for (Button button : {Button::glow, Button::trails, Button::freeze}) {
    roundedRect(vg, buttonRect(button), radius);
    nvgFillColor(vg, colour(under == static_cast<int>(button) ? palette::keyFaceHover : palette::nearBlack));
    nvgFill(vg);
  }
  const Theme& theme = currentTheme();
  const float cy = b.y + buttonSize / 2.0F;
  const auto centreX = [&](Button button) { return buttonRect(button).x + buttonSize / 2.0F; };

  // Glow: a ring, and 4 g rays around it when lit.
  const size_t g = levelIndex(settings_.glow, glowLevels);
  const NVGcolor glowInk = g > 0 ? colour(theme.accent) : unlit();
  const float gx = centreX(Button::glow);
  nvgBeginPath(vg);
  nvgCircle(vg, gx, cy, 3.5F);
  glowStroke(vg, glowInk, 1.5F, settings_.glow);
  if (g > 0) {
    const size_t rays = 4 * g;
    nvgBeginPath(vg);
    for (size_t j = 0; j < rays; ++j) {
      const float angle = 2.0F * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(rays);
      nvgMoveTo(vg, gx + 6.0F * std::cos(angle), cy + 6.0F * std::sin(angle));
      nvgLineTo(vg, gx + 8.0F * std::cos(angle), cy + 8.0F * std::sin(angle));
    }
    nvgStrokeWidth(vg, 1.25F);
    nvgStrokeColor(vg, glowInk);
    nvgStroke(vg);
  }

  // Trails: t + 1 dots, shrinking and fading to the left.
  const size_t t = levelIndex(settings_.trails, trailsLevels);
  const float tx = centreX(Button::trails);
  for (size_t j = 0; j <= t; ++j) {
    const float fj = static_cast<float>(j);
    nvgBeginPath(vg);
    nvgCircle(vg, tx + 5.0F - 5.0F * fj, cy, 2.5F - 0.5F * fj);
    nvgFillColor(vg, t > 0 ? colour(theme.accent, 1.0F - 0.3F * fj) : unlit());
    nvgFill(vg);
  }

  // Freeze: two bars.
  const float fx = centreX(Button::freeze);
  nvgBeginPath(vg);
  nvgRect(vg, fx - 4.0F, cy - 5.0F, 3.0F, 10.0F);
  nvgRect(vg, fx + 1.0F, cy - 5.0F, 3.0F, 10.0F);
  nvgFillColor(vg, settings_.frozen ? colour(theme.accent) : unlit());
  nvgFill(vg);

  // The tooltip of the hovered button, left of the buttons.
  if (under >= 0) {
    const std::string text = tooltip(static_cast<Button>(under));
    const float bw = labelWidth(vg, text) + 16.0F;
    const Rect box{b.x - 6.0F - bw, b.y, bw, buttonSize};
    roundedRect(vg, box, radius);
    nvgFillColor(vg, colour(palette::nearBlack));
    nvgFill(vg);
    drawLabel(vg, box.x + box.w - 8.0F, b.y + buttonSize / 2.0F, text, colour(palette::brightText),
              NVG_ALIGN_RIGHT | NVG_ALIGN_MIDDLE);
  }
}

std::optional<Help> StageControls::help() const {
  return Help{
      "Glow, Trails, Freeze",
      "How the display looks; none of it changes the sound. Glow: how far lit lines glow - Off, Soft, "
      "Bright. Trails: how long what moved stays visible - Off, Short, Long. Each press goes one step "
      "on. Freeze holds the picture, the sound goes on."};
}

}  // namespace kit::ui
