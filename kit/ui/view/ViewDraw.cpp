// Drawing the View: background, widgets, the payload tag, the help overlay and the menu,
// and the still pictures frames of moving widgets are drawn over.
#include <algorithm>
#include <cmath>

#include <nanovg.h>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/GlFunctions.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

constexpr float helpFontSize = 13.0F;
constexpr float helpLineHeight = 1.4F;
constexpr float helpWrap = 246.0F;
constexpr const char* helpHint = "Point at a control to see what it does.";
// How far beyond its bounds a moving widget may draw (logical pixels): its picture area.
constexpr float movingMargin = 6.0F;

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
  if (!animated_)
    for (auto& child : children) child->animate(dt);
  animated_ = false;
  drewFromStill_ = stillReady_;
  stillReady_ = false;
  if (drewFromStill_) {
    drawFromStill(vg);
  } else {
    // The background is the target's clear colour (backgroundColour): a clear costs next
    // to nothing where a fill of the whole window is shaded pixel by pixel.
    for (auto& child : children) {
      nvgSave(vg);
      child->draw(vg);
      nvgRestore(vg);
    }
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

namespace {

int32_t nativeLength(float logical, float scale) {
  return static_cast<int32_t>(std::lround(logical * scale));
}

// Draws the picture with its top-left corner at (x, y), pixel for pixel: all of it, or
// the parts given (native pixels of the picture, from its top-left corner).
void drawPicture(NVGcontext* vg, const Framebuffer& picture, float x, float y, float scale,
                 const std::vector<View::Area>* parts = nullptr) {
  const float w = static_cast<float>(picture.width()) / scale;
  const float h = static_cast<float>(picture.height()) / scale;
  nvgSave(vg);
  nvgShapeAntiAlias(vg, 0);  // a fringe would blend the picture's edge into what lies under it
  nvgBeginPath(vg);
  if (!parts) nvgRect(vg, x, y, w, h);
  for (const View::Area& p : parts ? *parts : std::vector<View::Area>{})
    nvgRect(vg, x + static_cast<float>(p.x) / scale, y + static_cast<float>(p.y) / scale,
            static_cast<float>(p.w) / scale, static_cast<float>(p.h) / scale);
  nvgFillPaint(vg, nvgImagePattern(vg, x, y, w, h, 0.0F, picture.image(), 1.0F));
  nvgFill(vg);
  nvgRestore(vg);
}

// The tiles of the bound target (w x h) that hold anything (alpha above 0), joined
// into runs along each row, top-down.
std::vector<View::Area> inkedParts(int32_t w, int32_t h) {
  constexpr int32_t tile = 32;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<View::Area> parts;
  for (int32_t ty = 0; ty < h; ty += tile) {
    const int32_t th = std::min(tile, h - ty);
    View::Area run;
    for (int32_t tx = 0; tx < w; tx += tile) {
      const int32_t tw = std::min(tile, w - tx);
      bool inked = false;
      for (int32_t y = ty; y < ty + th && !inked; ++y) {
        const uint8_t* row = rgba.data() + (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)) * 4;
        for (int32_t x = tx; x < tx + tw && !inked; ++x) inked = row[static_cast<size_t>(x) * 4 + 3] != 0;
      }
      if (inked && run.w > 0) {
        run.w += tw;
      } else if (inked) {
        run = {tx, ty, tw, th};
      } else if (run.w > 0) {
        parts.push_back(run);
        run = {};
      }
    }
    if (run.w > 0) parts.push_back(run);
  }
  return parts;
}

void clearTarget(const std::array<float, 4>& c) {
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

}  // namespace

void View::prepareStill(NVGcontext* vg, float scale) {
  stillReady_ = false;
  // Overlays lie over the moving widgets: drawn as they are.
  if (!vg || !stillPicturesOn_ || payload_ || helpMode_ || menu_) {
    stillSeen_ = false;
    return;
  }
  StillKey key{stillGeneration_, widgetGeneration_, scale, width_, height_, &currentTheme(), {}, {}};
  const int32_t viewW = nativeLength(width_, scale), viewH = nativeLength(height_, scale);
  for (size_t i = 0; i < children.size(); ++i) {
    if (!children[i]->animating()) continue;
    const Rect& b = children[i]->bounds;
    Area a;
    a.x = std::clamp(static_cast<int32_t>(std::floor((b.x - movingMargin) * scale)), 0, viewW);
    a.y = std::clamp(static_cast<int32_t>(std::floor((b.y - movingMargin) * scale)), 0, viewH);
    a.w = std::clamp(static_cast<int32_t>(std::ceil((b.x + b.w + movingMargin) * scale)), 0, viewW) - a.x;
    a.h = std::clamp(static_cast<int32_t>(std::ceil((b.y + b.h + movingMargin) * scale)), 0, viewH) - a.y;
    // Moving widgets that overlap would draw into each other's pictures.
    for (const Area& o : key.areas)
      if (a.x < o.x + o.w && o.x < a.x + a.w && a.y < o.y + o.h && o.y < a.y + a.h) {
        stillSeen_ = false;
        return;
      }
    key.moving.push_back(i);
    key.areas.push_back(a);
  }
  // Nothing moves: this frame is the only one.
  if (key.moving.empty() || viewW <= 0 || viewH <= 0) {
    stillSeen_ = false;
    return;
  }
  if (!stillSeen_ || !(key == stillKey_)) {
    stillKey_ = std::move(key);
    stillSeen_ = true;
    stillPainted_ = false;
    return;  // drawn as it is; the pictures come at the next frame if nothing changes
  }
  if (!stillPainted_) stillPainted_ = paintStill(vg, scale);
  stillScale_ = scale;
  stillReady_ = stillPainted_;
}

bool View::paintStill(NVGcontext* vg, float scale) {
  const std::vector<size_t>& moving = stillKey_.moving;
  const auto isMoving = [&](size_t i) { return std::find(moving.begin(), moving.end(), i) != moving.end(); };
  // Draws the still children from .. to - 1 over a, and the still part of `also`.
  const auto paint = [&](Framebuffer& target, const Area& a, const std::array<float, 4>& clear, size_t from,
                         size_t to, Widget* also) {
    if (!target.ensure(vg, a.w, a.h)) return false;
    target.bind();
    clearTarget(clear);
    nvgBeginFrame(vg, static_cast<float>(a.w) / scale, static_cast<float>(a.h) / scale, scale);
    nvgTranslate(vg, -static_cast<float>(a.x) / scale, -static_cast<float>(a.y) / scale);
    for (size_t i = from; i < to; ++i) {
      if (isMoving(i)) continue;
      nvgSave(vg);
      children[i]->draw(vg);
      nvgRestore(vg);
    }
    if (also) {
      nvgSave(vg);
      also->drawStill(vg);
      nvgRestore(vg);
    }
    nvgEndFrame(vg);
    return true;
  };
  while (stillUnder_.size() < moving.size()) stillUnder_.push_back(std::make_unique<Framebuffer>());
  while (stillOver_.size() < moving.size()) stillOver_.push_back(std::make_unique<Framebuffer>());
  stillOverParts_.assign(moving.size(), {});
  const Area whole{0, 0, nativeLength(width_, scale), nativeLength(height_, scale)};
  bool ok = paint(stillWhole_, whole, backgroundColour(), 0, children.size(), nullptr);
  stillWhole_.unbind();
  stillUnderInWhole_ = true;
  for (size_t k = 0; ok && k < moving.size(); ++k) {
    const Area& a = stillKey_.areas[k];
    ok = paint(*stillUnder_[k], a, backgroundColour(), 0, moving[k], children[moving[k]].get());
    stillUnder_[k]->unbind();
    if (!ok) break;
    // Under a moving widget the whole picture shows what lies under it alone.
    stillWhole_.bind();
    stillUnderInWhole_ = stillUnder_[k]->copyTo(a.x, whole.h - a.y - a.h) && stillUnderInWhole_;
    stillWhole_.unbind();
    ok = paint(*stillOver_[k], a, {0.0F, 0.0F, 0.0F, 0.0F}, moving[k] + 1, children.size(), nullptr);
    // Only what the over picture holds is drawn: most of it is empty.
    if (ok) stillOverParts_[k] = inkedParts(a.w, a.h);
    stillOver_[k]->unbind();
  }
  return ok;
}

bool View::copyStill() {
  stillCopied_ = stillReady_ && stillUnderInWhole_ && stillWhole_.copyTo(0, 0);
  return stillCopied_;
}

void View::drawFromStill(NVGcontext* vg) {
  const float scale = stillScale_;
  if (!stillCopied_) drawPicture(vg, stillWhole_, 0.0F, 0.0F, scale);
  stillCopied_ = false;
  for (size_t k = 0; k < stillKey_.moving.size(); ++k) {
    const Area& a = stillKey_.areas[k];
    const float x = static_cast<float>(a.x) / scale, y = static_cast<float>(a.y) / scale;
    if (!stillUnderInWhole_) drawPicture(vg, *stillUnder_[k], x, y, scale);
    nvgSave(vg);
    nvgScissor(vg, x, y, static_cast<float>(a.w) / scale, static_cast<float>(a.h) / scale);
    children[stillKey_.moving[k]]->drawMoving(vg);
    nvgRestore(vg);
    if (!stillOverParts_[k].empty()) drawPicture(vg, *stillOver_[k], x, y, scale, &stillOverParts_[k]);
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
