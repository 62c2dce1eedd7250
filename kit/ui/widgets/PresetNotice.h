#pragma once
// kit::ui::PresetNotice: the line under the preset bar that says why a preset action was
// refused (BrowserState::notice), for a few seconds. Over everything, it takes no input.
#include "kit/ui/widgets/BrowserState.h"
#include "kit/ui/view/Widget.h"

namespace kit::ui {

class PresetNotice : public Widget {
public:
  // r: where the line starts (its left edge and top); it is as wide as its text.
  PresetNotice(BrowserState& state, Rect r) : Widget(r), state_(state) {}
  void draw(NVGcontext* vg) override;
  void animate(double dt) override;
  bool animating() const override { return state_.noticeSeconds > 0.0; }
  bool hittable() const override { return false; }

private:
  BrowserState& state_;
};

}  // namespace kit::ui
