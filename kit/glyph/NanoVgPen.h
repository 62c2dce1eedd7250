#pragma once
// A pen that adds to NanoVG's current path (the on-screen icon is kit::ui::drawIcon).
#include "kit/glyph/Glyph.h"

#include <nanovg.h>

namespace kit::glyph {

class NanoVgPen final : public Pen {
public:
  explicit NanoVgPen(NVGcontext* vg) : vg_(vg) {}
  void moveTo(Point p) override;
  void lineTo(Point p) override;
  void quadTo(Point control, Point end) override;
  void bezierTo(Point control1, Point control2, Point end) override;

private:
  NVGcontext* vg_;
};

}  // namespace kit::glyph
