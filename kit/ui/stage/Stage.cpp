#include "kit/ui/stage/Stage.h"

#include <algorithm>
#include <cmath>

#include <nanovg.h>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {
constexpr float cornerRadius = 4.0F;
constexpr float smallestDarkening = 0.06F;
constexpr double lingerPerTrails = 8.0;  // seconds of frames per unit of trails

// Native pixels of a logical length: never less than one.
int32_t nativeSide(float scale, float logical) {
  const float side = std::round(scale * logical);
  return side >= 1.0F ? static_cast<int32_t>(std::min(side, 65536.0F)) : 1;
}
}  // namespace

std::optional<float> StageClock::fade(float trails, double dt) {
  fadeTime += dt;
  if (trails > 0.0F) {
    const float a = static_cast<float>(1.0 - std::exp(-fadeTime / (2.0 * static_cast<double>(trails))));
    if (!(a >= smallestDarkening)) return std::nullopt;
    fadeTime = 0.0;
    return a;
  }
  fadeTime = 0.0;
  return 1.0F;
}

void StageClock::settle(bool busy, float trails, double dt) {
  linger = busy ? static_cast<double>(trails) * lingerPerTrails : std::max(linger - dt, 0.0);
}

Stage::Stage(View& view, Rect r, StageSettings settings)
    : Widget(r), layer_(view.framebuffer()), settings_(settings) {}

Trace& Stage::addTrace(std::unique_ptr<Trace> trace) {
  Trace& t = *trace;
  traces_.push_back(std::move(trace));
  return t;
}

void Stage::renderOffscreen(NVGcontext* vg, float scale, double dt) {
  if (settings_.frozen) return;
  // Without its layer the stage skips the whole pass, updates included, and tries again
  // at the next frame.
  if (!layer_.ensure(vg, nativeSide(scale, bounds.w), nativeSide(scale, bounds.h))) return;
  bool busy = false;
  for (auto& trace : traces_) {
    trace->update(dt);
    busy = trace->animating() || busy;
  }
  clock_.settle(busy, settings_.trails, dt);
  if (!anyTrails()) return;  // the layer stays as made: opaque black

  layer_.bind();
  nvgBeginFrame(vg, bounds.w, bounds.h, scale);
  if (const std::optional<float> a = clock_.fade(settings_.trails, dt)) {
    nvgBeginPath(vg);
    nvgRect(vg, 0.0F, 0.0F, bounds.w, bounds.h);
    nvgFillColor(vg, nvgRGBAf(0.0F, 0.0F, 0.0F, *a));
    nvgFill(vg);
  }
  nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE);
  const Rect local{0.0F, 0.0F, bounds.w, bounds.h};
  for (auto& trace : traces_) trace->drawTrails(vg, local, settings_.glow);
  nvgEndFrame(vg);
  layer_.unbind();
}

void Stage::draw(NVGcontext* vg) {
  drawStill(vg);
  drawMoving(vg);
}

bool Stage::plainPlate() const { return layer_.image() != 0 && !anyTrails(); }

void Stage::drawStill(NVGcontext* vg) {
  if (!plainPlate()) return;
  // A layer without trails is black: one fill of black in place of the plate and the
  // layer over it (the same pixels, the corners within a level).
  roundedRect(vg, bounds, cornerRadius);
  nvgFillColor(vg, nvgRGBf(0.0F, 0.0F, 0.0F));
  nvgFill(vg);
}

void Stage::drawMoving(NVGcontext* vg) {
  if (!plainPlate()) {
    const int image = layer_.image();
    roundedRect(vg, bounds, cornerRadius);
    nvgFillColor(vg, colour(palette::nearBlack));
    nvgFill(vg);
    if (image != 0) {
      roundedRect(vg, bounds, cornerRadius);
      nvgFillPaint(vg, nvgImagePattern(vg, bounds.x, bounds.y, bounds.w, bounds.h, 0.0F, image, 1.0F));
      nvgFill(vg);
    }
  }
  nvgSave(vg);
  nvgScissor(vg, bounds.x, bounds.y, bounds.w, bounds.h);
  nvgTranslate(vg, bounds.x, bounds.y);
  nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE);
  for (auto& trace : traces_) trace->draw(vg, {0.0F, 0.0F, bounds.w, bounds.h}, settings_.glow);
  nvgRestore(vg);
}

bool Stage::anyTrails() const {
  return std::any_of(traces_.begin(), traces_.end(), [](const auto& t) { return t->leavesTrails(); });
}

bool Stage::animating() const {
  if (settings_.frozen) return false;
  return clock_.linger > 0.0 ||
         std::any_of(traces_.begin(), traces_.end(), [](const auto& t) { return t->animating(); });
}

std::optional<Help> Stage::help() const {
  return Help{"Stage", "Shows what the plugin does to the sound as it happens."};
}

}  // namespace kit::ui
