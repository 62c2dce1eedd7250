#pragma once
// A canvas on a NanoVG context, inside a frame the caller began: paths through the
// NanoVG pen, text in the faces loaded into the context. The blending is the caller's.
#include "kit/glyph/Canvas.h"
#include "kit/glyph/NanoVgPen.h"

namespace kit::glyph {

class NanoVgCanvas final : public Canvas {
public:
  explicit NanoVgCanvas(NVGcontext* vg) : vg_(vg), pen_(vg) {}
  Pen& beginPath() override;
  void fill(Colour c) override;
  void stroke(Colour c, float width, Cap cap) override;
  void text(Point at, std::string_view text, const TextStyle& style, Colour c) override;
  void clip(Rect r) override;
  void unclip() override;

private:
  NVGcontext* vg_;
  NanoVgPen pen_;
};

inline NVGcolor nanoVgColour(Colour c) { return nvgRGBAf(c.r, c.g, c.b, c.a); }

}  // namespace kit::glyph
