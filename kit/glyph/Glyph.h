#pragma once
// Vector icons stored once as path commands (GlyphCommand.h) in the unit square and
// walked into a Pen: NanoVG on screen, SVG path data for the icon export.
#include "kit/glyph/Geometry.h"
#include "kit/glyph/GlyphCommand.h"

#include <span>

namespace kit::glyph {

using Glyph = std::span<const Command>;

class Pen {
public:
  virtual ~Pen() = default;
  virtual void moveTo(Point p) = 0;
  virtual void lineTo(Point p) = 0;
  virtual void quadTo(Point control, Point end) = 0;
  virtual void bezierTo(Point control1, Point control2, Point end) = 0;
};

// Walks the glyph into the pen, mapping unit coordinates into box; commands with an
// unknown op are skipped.
void drawGlyph(Glyph glyph, Rect box, Pen& pen);

}  // namespace kit::glyph
