#include "kit/ui/widgets/ToggleOverKnob.h"

#include <memory>

namespace kit::ui {

ToggleAndKnob toggleOverKnob(View& view, Plugin& plugin, uint32_t knobParamId, uint32_t toggleParamId,
                             Rect r) {
  Toggle& toggle = view.add(std::make_unique<Toggle>(plugin, toggleParamId, Rect{r.x, r.y, r.w, 32.0F}));
  const float h = knobHeight(true);
  Knob& knob = view.add(std::make_unique<Knob>(plugin, knobParamId, Rect{r.x, r.y + r.h - h, r.w, h}));
  return {toggle, knob};
}

}  // namespace kit::ui
