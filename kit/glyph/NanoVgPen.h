#pragma once
// A pen that adds to NanoVG's current path, and the on-screen icon.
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

// The glyph stroked in box with round caps and joins, 8 % of the box's width wide,
// with a glow (see kit::ui::glowStroke). NanoVG's state is left as it was.
void drawIcon(NVGcontext* vg, Rect box, Glyph glyph, NVGcolor colour, float glow);

}  // namespace kit::glyph
