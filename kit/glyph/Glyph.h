#pragma once
// Vector icons stored once as path commands in the unit square (x right, y down) and
// walked into a Pen: NanoVG on screen, SVG path data for the icon export.
#include "kit/ui/Geometry.h"

#include <cstdint>
#include <span>

namespace kit::glyph {

using kit::ui::Point;
using kit::ui::Rect;

enum GlyphOp : uint8_t { move = 0, line = 1, quadratic = 2, cubic = 3 };

struct GlyphCommand {
  uint8_t op;          // GlyphOp; other values are skipped
  float x, y;          // end point
  float c1x = 0.0F, c1y = 0.0F; // first control point (quadratic, cubic)
  float c2x = 0.0F, c2y = 0.0F; // second control point (cubic)
};

using Glyph = std::span<const GlyphCommand>;

class Pen {
public:
  virtual ~Pen() = default;
  virtual void moveTo(Point p) = 0;
  virtual void lineTo(Point p) = 0;
  virtual void quadTo(Point control, Point end) = 0;
  virtual void bezierTo(Point control1, Point control2, Point end) = 0;
};

// Walks the glyph into the pen, mapping unit coordinates into box.
void drawGlyph(Glyph glyph, Rect box, Pen& pen);

} // namespace kit::glyph
