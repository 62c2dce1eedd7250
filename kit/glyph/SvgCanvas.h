#pragma once
// A canvas that writes into an SVG document: each fill or stroke is one <path> of the
// path data the SVG pen wrote since beginPath. Faces are named by the font function
// (the family list and weight a document without embedded fonts asks for); the SVG
// places text by its middle, so top and bottom are set half the size away from it.
#include "kit/glyph/Canvas.h"
#include "kit/glyph/SvgDocument.h"
#include "kit/glyph/SvgPen.h"

namespace kit::glyph {

class SvgCanvas final : public Canvas {
public:
  using FontOf = SvgFont (*)(const char* face, float size);
  SvgCanvas(SvgDocument& document, FontOf font) : doc_(document), font_(font) {}
  Pen& beginPath() override;
  void fill(Colour c) override;
  void stroke(Colour c, float width, Cap cap) override;
  void text(Point at, std::string_view text, const TextStyle& style, Colour c) override;
  void clip(Rect r) override;
  void unclip() override;

private:
  SvgDocument& doc_;
  FontOf font_;
  SvgPen pen_;
};

}  // namespace kit::glyph
