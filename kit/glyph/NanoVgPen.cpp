/*
 * Forwards each pen call, coordinates unchanged, to NanoVG's current path; beginning that path and
 * filling or stroking it stay with the caller.
 */
#include "kit/glyph/NanoVgPen.h"

namespace kit::glyph {

void NanoVgPen::moveTo(Point p) { nvgMoveTo(vg_, p.x, p.y); }
void NanoVgPen::lineTo(Point p) { nvgLineTo(vg_, p.x, p.y); }
void NanoVgPen::quadTo(Point control, Point end) { nvgQuadTo(vg_, control.x, control.y, end.x, end.y); }
void NanoVgPen::bezierTo(Point c1, Point c2, Point end) {
  nvgBezierTo(vg_, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

}  // namespace kit::glyph
