#pragma once
// Paint over a pen: a path is built with the Pen that beginPath returns, then filled or
// stroked in a colour; text is set in one of the editor's faces. The NanoVG canvas draws
// on screen and into PNG pictures, the SVG canvas writes documents, so whatever is drawn
// through a Canvas looks the same in each.
#include "kit/glyph/Glyph.h"

#include <cstdint>
#include <string_view>

namespace kit::glyph {

// Red, green, blue and alpha, 0..1 each.
struct Colour {
  float r = 0.0F, g = 0.0F, b = 0.0F, a = 1.0F;

  static constexpr Colour rgb(uint32_t rgb, float alpha = 1.0F) {
    return {static_cast<float>((rgb >> 16) & 0xFFU) / 255.0F, static_cast<float>((rgb >> 8) & 0xFFU) / 255.0F,
            static_cast<float>(rgb & 0xFFU) / 255.0F, alpha};
  }
  constexpr Colour withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // 0xRRGGBB, each channel rounded to 8 bits.
  uint32_t rgb() const;
};

enum class Cap { butt, round };  // butt caps with mitred joins, or round caps and joins
enum class TextAlign { left, centre, right };
enum class TextBaseline { top, middle, bottom };

struct TextStyle {
  const char* face;  // a face name of kit::ui::fonts, e.g. "mono"
  float size;        // px
  TextAlign align = TextAlign::left;
  TextBaseline baseline = TextBaseline::middle;
};

class Canvas {
public:
  virtual ~Canvas() = default;
  // Starts a new path; the pen adds to it until the next beginPath.
  virtual Pen& beginPath() = 0;
  // Fill and stroke paint the current path and keep it, so it can be painted again.
  virtual void fill(Colour c) = 0;
  virtual void stroke(Colour c, float width, Cap cap = Cap::butt) = 0;
  virtual void text(Point at, std::string_view text, const TextStyle& style, Colour c) = 0;
  // What is drawn until unclip stays inside r.
  virtual void clip(Rect r) = 0;
  virtual void unclip() = 0;
};

// Adds the closed outline of r to the pen (a fill closes it), with corners of radius at
// most half the shorter side, as cubic quarter circles.
void roundedRectPath(Pen& pen, Rect r, float radius);

}  // namespace kit::glyph
