// Drawing the View: background, widgets, the payload tag, the help overlay and the menu.
#include <nanovg.h>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

constexpr float helpFontSize = 13.0F;
constexpr float helpLineHeight = 1.4F;
constexpr float helpWrap = 246.0F;
constexpr const char* helpHint = "Point at a control to see what it does.";

float wrappedHeight(NVGcontext* vg, const std::string& text) {
  fonts::coverText(vg, fonts::text, text);
  nvgFontFace(vg, fonts::text);
  nvgFontSize(vg, helpFontSize);
  nvgTextLineHeight(vg, helpLineHeight);
  nvgTextAlign(vg, NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
  float box[4] = {};
  nvgTextBoxBounds(vg, 0.0F, 0.0F, helpWrap, text.data(), text.data() + text.size(), box);
  return box[3] - box[1];
}

void drawWrapped(NVGcontext* vg, float x, float y, const std::string& text, uint32_t rgb) {
  nvgFontFace(vg, fonts::text);
  nvgFontSize(vg, helpFontSize);
  nvgTextLineHeight(vg, helpLineHeight);
  nvgTextAlign(vg, NVG_ALIGN_LEFT | NVG_ALIGN_TOP);
  nvgFillColor(vg, colour(rgb));
  nvgTextBox(vg, x, y, helpWrap, text.data(), text.data() + text.size());
}

}  // namespace

std::array<float, 4> View::backgroundColour() {
  const NVGcolor c = colour(palette::background);
  return {c.r, c.g, c.b, 1.0F};
}

void View::draw(NVGcontext* vg, double dt) {
  // The background is the target's clear colour (backgroundColour): a clear costs next
  // to nothing where a fill of the whole window is shaded pixel by pixel.
  for (auto& child : children) {
    child->animate(dt);
    nvgSave(vg);
    child->draw(vg);
    nvgRestore(vg);
  }
  if (payload_) {
    nvgSave(vg);
    const float w = labelWidth(vg, payload_->label);
    drawKey(vg, Rect{payloadPosition_.x + 8.0F, payloadPosition_.y - 32.0F, w + 24.0F, 32.0F},
            payload_->label, true, false);
    nvgRestore(vg);
  }
  if (helpMode_) {
    nvgSave(vg);
    drawHelpOverlay(vg);
    nvgRestore(vg);
  }
  if (menu_) {
    nvgSave(vg);
    menu_->draw(vg);
    nvgRestore(vg);
  }
}

void View::drawHelpOverlay(NVGcontext* vg) {
  const Theme& theme = currentTheme();
  nvgBeginPath(vg);
  nvgRect(vg, 0.0F, 48.0F, width_, height_ - 48.0F);
  nvgFillColor(vg, colour(palette::nearBlack, palette::helpDimAlpha));
  nvgFill(vg);

  for (const auto& child : children) {
    if (!child->help()) continue;
    const bool target = child.get() == helpTarget_;
    const float m = target ? 2.0F : 1.0F;
    const float g = 3.0F + m / 2.0F;
    const Rect& b = child->bounds;
    roundedRect(vg, Rect{b.x - g, b.y - g, b.w + 2.0F * g, b.h + 2.0F * g}, 4.0F);
    nvgStrokeWidth(vg, m);
    nvgStrokeColor(vg, target ? colour(theme.accentBright) : colour(theme.accent, 0.55F));
    nvgStroke(vg);
  }

  std::optional<Help> shown = helpTarget_ ? helpTarget_->help() : Help{helpTexts.name, helpTexts.description};
  if (!shown) return;
  const float body = wrappedHeight(vg, shown->text);
  const float hint = helpTarget_ ? 0.0F : wrappedHeight(vg, helpHint) + 10.0F;
  const float h = body + 43.0F + hint;
  const Point at = helpPanelOrigin(width_, height_, helpTarget_ ? &helpTarget_->bounds : nullptr, h);

  roundedRect(vg, Rect{at.x, at.y, 270.0F, h}, 4.0F);
  nvgFillColor(vg, colour(palette::nearBlack));
  nvgFill(vg);
  roundedRect(vg, Rect{at.x + 0.5F, at.y + 0.5F, 269.0F, h - 1.0F}, 4.0F);
  nvgStrokeColor(vg, colour(palette::helpBorder));
  nvgStrokeWidth(vg, 1.0F);
  nvgStroke(vg);

  const int topLeft = NVG_ALIGN_LEFT | NVG_ALIGN_TOP;
  drawLabel(vg, at.x + 12.0F, at.y + 12.0F, shown->title, colour(theme.accentText), topLeft);
  if (!helpTarget_) {
    if (!helpTexts.version.empty()) {
      const float titleWidth = labelWidth(vg, shown->title);
      drawLabel(vg, at.x + 12.0F + titleWidth + 8.0F, at.y + 12.0F, helpTexts.version,
                colour(palette::dimText), topLeft);
    }
    if (!helpTexts.brand.empty())
      drawLabel(vg, at.x + 258.0F, at.y + 12.0F, helpTexts.brand, colour(palette::dimText),
                NVG_ALIGN_RIGHT | NVG_ALIGN_TOP);
  }
  drawWrapped(vg, at.x + 12.0F, at.y + 31.0F, shown->text, palette::brightText);
  if (!helpTarget_) drawWrapped(vg, at.x + 12.0F, at.y + 31.0F + body + 10.0F, helpHint, palette::dimText);
}

}  // namespace kit::ui
