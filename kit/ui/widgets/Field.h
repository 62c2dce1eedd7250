#pragma once
// kit::ui::Field: a numbered card ("01 Spectrum") drawn behind a group of controls. It
// never takes the pointer and has no help.
#include <string>

#include "kit/ui/view/Widget.h"

namespace kit::ui {

// A card, as the README calls it: the numbered panel behind a group of controls.
class Field : public Widget {
public:
  Field(Rect r, int number, std::string title);

  void draw(NVGcontext* vg) override;
  bool hittable() const override { return false; }

  // The area below the card's title line.
  Rect contentRect() const { return {bounds.x + 8.0F, bounds.y + 26.0F, bounds.w - 16.0F, bounds.h - 34.0F}; }
  const std::string& title() const { return title_; }
  const std::string& numberText() const { return number_; }

private:
  std::string title_;
  std::string number_;  // "%02d"
};

}  // namespace kit::ui
