#include "kit/ui/widgets/PresetNotice.h"

#include <nanovg.h>

#include <algorithm>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {

void PresetNotice::animate(double dt) {
  if (state_.noticeSeconds <= 0.0) return;
  state_.noticeSeconds = std::max(0.0, state_.noticeSeconds - dt);
  if (state_.noticeSeconds == 0.0) state_.notice.clear();
}

void PresetNotice::draw(NVGcontext* vg) {
  if (state_.notice.empty() || state_.noticeSeconds <= 0.0) return;
  constexpr float size = 12.0F;
  const float w = std::min(textWidth(vg, state_.notice, fonts::text, size) + 20.0F, bounds.w);
  const Rect panel{bounds.x, bounds.y, w, bounds.h};
  roundedRect(vg, panel, 3.0F);
  nvgFillColor(vg, colour(palette::nearBlack));
  nvgFill(vg);
  roundedRect(vg, {panel.x + 0.5F, panel.y + 0.5F, panel.w - 1.0F, panel.h - 1.0F}, 3.0F);
  nvgStrokeColor(vg, colour(currentTheme().accent));
  nvgStrokeWidth(vg, 1.0F);
  nvgStroke(vg);
  nvgIntersectScissor(vg, panel.x, panel.y, panel.w, panel.h);
  drawText(vg, panel.x + 10.0F, panel.y + panel.h / 2.0F, state_.notice, fonts::text, size,
           colour(palette::brightText), NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE);
}

}  // namespace kit::ui
