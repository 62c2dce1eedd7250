/*
 * Replays a glyph's commands in order into a pen, scaling unit coordinates by the box size and
 * adding its origin: x 0.5 in a box at 10, 20 wide, lands on 20.
 */
#include "kit/glyph/Glyph.h"

namespace kit::glyph {

void drawGlyph(Glyph glyph, Rect box, Pen& pen) {
  const auto map = [&box](float x, float y) { return Point{box.x + box.w * x, box.y + box.h * y}; };
  for (const Command& c : glyph) {
    switch (c.op) {
    case Op::move: pen.moveTo(map(c.x, c.y)); break;
    case Op::line: pen.lineTo(map(c.x, c.y)); break;
    case Op::quad: pen.quadTo(map(c.c1x, c.c1y), map(c.x, c.y)); break;
    case Op::cubic: pen.bezierTo(map(c.c1x, c.c1y), map(c.c2x, c.c2y), map(c.x, c.y)); break;
    default: break;
    }
  }
}

}  // namespace kit::glyph
