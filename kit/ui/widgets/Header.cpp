/*
 * Draws the bar at an editor's top and turns presses on its two buttons into a help toggle or a
 * zoom change. Both button rectangles are computed from the bounds on each call, so drawing,
 * highlighting and hit testing agree without a stored layout. The zoom lives in the plug-in and
 * the help mode in the view; draw() reads both afresh.
 */
#include "kit/ui/widgets/Header.h"

#include <array>
#include <cstdio>
#include <nanovg.h>

#include "kit/plugin/Plugin.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {
constexpr Brand qorBrand{"QOR", "", "qor"};
constexpr Brand makerBrand{"OSKEL", "Audio instruments", "Oskel"};
constexpr std::array<double, 4> zoomSteps{0.75, 1.0, 1.5, 2.0};
}  // namespace

const Brand& brandFor(std::string_view vendor) { return vendor == "qor" ? qorBrand : makerBrand; }

std::string headerName(std::string_view descriptorName) {
  if (descriptorName.starts_with("qor ")) descriptorName.remove_prefix(4);
  return std::string(descriptorName);
}

// From 1.0 the first loop picks 1.5; from 2.0 nothing is larger, so the second loop wraps to 0.75.
// The 0.01 margin makes a zoom of 0.995 count as 1.0 and move on to 1.5.
double nextZoomStep(double zoom, const std::function<bool(double)>& fits) {
  const auto fitting = [&](double step) { return !fits || fits(step); };
  for (double step : zoomSteps)
    if (step > zoom + 0.01 && fitting(step)) return step;
  for (double step : zoomSteps)
    if (fitting(step)) return step;
  return zoomSteps.front();
}

Header::Header(Plugin& plugin, View& view, Rect r)
    : Widget(r), plugin_(plugin), view_(view), name_(headerName(plugin.clapPlugin()->desc->name)) {}

Rect Header::helpButton() const {
  return {bounds.x + bounds.w - 112.0F, bounds.y + (bounds.h - 32.0F) / 2.0F, 32.0F, 32.0F};
}
// Ends 16 px from the right edge and starts 8 px after the help button.
Rect Header::zoomButton() const {
  return {bounds.x + bounds.w - 72.0F, bounds.y + (bounds.h - 32.0F) / 2.0F, 56.0F, 32.0F};
}

void Header::mouseDown(Point p, bool fine) {
  (void)fine;
  if (helpButton().contains(p))
    view_.toggleHelp();
  else if (zoomButton().contains(p))
    plugin_.setZoom(nextZoomStep(plugin_.zoom, view_.zoomFits));
}

void Header::draw(NVGcontext* vg) {
  const Rect& b = bounds;
  const float cy = b.y + b.h / 2.0F;
  const Theme& theme = currentTheme();

  nvgBeginPath(vg);
  // The half pixel keeps the 1 px stroke inside the bar's bottom edge.
  nvgMoveTo(vg, b.x, b.y + b.h - 0.5F);
  nvgLineTo(vg, b.x + b.w, b.y + b.h - 0.5F);
  nvgStrokeColor(vg, colour(palette::helpBorder));
  nvgStrokeWidth(vg, 1.0F);
  nvgStroke(vg);

  float tx = 0.0F;
  if (!plugin_.icon.empty()) {
    drawIcon(vg, Rect{b.x + 16.0F, cy - 12.0F, 24.0F, 24.0F}, plugin_.icon, colour(theme.accent), 0.5F);
    tx = b.x + 16.0F + 24.0F + 10.0F;
  } else {
    drawMakerMark(vg, Point{b.x + 16.0F, cy - 8.0F}, 16.0F);
    tx = b.x + 16.0F + 16.0F + 10.0F;
  }

  // A null vendor must become "" first, since a string_view cannot be built from null.
  const Brand& brand = brandFor(plugin_.clapPlugin()->desc->vendor ? plugin_.clapPlugin()->desc->vendor : "");
  const float nameLine = brand.secondLine.empty() ? cy : cy - 6.0F;
  const int leftMiddle = NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE;
  drawText(vg, tx, nameLine, brand.word, fonts::monoMedium, 14.0F, colour(palette::dimText), leftMiddle,
           2.0F);
  // Font, size and spacing must match the drawn brand, or the name's offset is wrong.
  const float brandWidth = textWidth(vg, brand.word, fonts::monoMedium, 14.0F, 2.0F);
  drawText(vg, tx + brandWidth + 10.0F, nameLine, upper(name_), fonts::monoMedium, 14.0F,
           colour(theme.accentText), leftMiddle, 2.0F);
  if (!brand.secondLine.empty())
    drawText(vg, tx, cy + 9.0F, upper(brand.secondLine), fonts::mono, 9.0F, colour(palette::dimText),
             leftMiddle, 1.0F);

  // hoverPoint_ keeps its last position, so hovered has to be tested as well.
  const bool helpHot = hovered && helpButton().contains(hoverPoint_);
  const bool zoomHot = hovered && zoomButton().contains(hoverPoint_);
  drawKey(vg, helpButton(), "?", view_.helpMode(), helpHot);
  char zoomText[32];
  std::snprintf(zoomText, sizeof zoomText, "%.0f %%", plugin_.zoom * 100.0);
  drawKey(vg, zoomButton(), zoomText, false, zoomHot);
}

}  // namespace kit::ui
