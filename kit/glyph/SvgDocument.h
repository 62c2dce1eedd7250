#pragma once
// A small SVG writer beside the SVG pen (which writes path data only): a document of
// filled and stroked paths with their opacity, rectangles and text, colours as
// 0xRRGGBB. Numbers have two decimals and a "." under every locale (DecimalText.h).
#include "kit/glyph/Geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kit::glyph {

struct SvgFont {
  std::string_view family;  // a CSS font-family list, e.g. "'JetBrains Mono', monospace"
  int weight;               // 400 regular, 500 medium, 700 bold
  float size;               // px
};

class SvgDocument {
public:
  // width x height pixels showing the logical rectangle 0 0 viewWidth viewHeight.
  SvgDocument(int width, int height, float viewWidth, float viewHeight);

  void rect(Rect r, float radius, uint32_t rgb, float opacity = 1.0F);
  void fill(std::string_view d, uint32_t rgb, float opacity);
  // Round caps and joins when round, else butt caps and mitred joins.
  void stroke(std::string_view d, uint32_t rgb, float opacity, float width, bool round = true);
  // anchor: "start", "middle" or "end"; the text's middle sits at p.y.
  void text(Point p, std::string_view text, const SvgFont& font, uint32_t rgb,
            std::string_view anchor = "start", float opacity = 1.0F);
  // What is added until endClip stays inside r; clips nest.
  void beginClip(Rect r);
  void endClip();
  // The document, closed.
  std::string finish();

private:
  // Attributes: name="value", with a space before.
  void number(const char* name, double v);
  void colour(const char* name, uint32_t rgb);
  void path(std::string_view d);  // opens a <path> element
  std::string out_;
  int clips_ = 0;  // clip paths defined so far, for their ids
};

}  // namespace kit::glyph
