#pragma once
// One command of a vector glyph: coordinates in the glyph's unit box, x right, y down.
// A glyph is an array of commands; pens (NanoVG, SVG) replay them.
#include <cstdint>

namespace kit::glyph {

enum class Op : uint8_t { move = 0, line = 1, quad = 2, cubic = 3 };

struct Command {
  Op op = Op::move;
  float x = 0.0f, y = 0.0f;      // end point
  float c1x = 0.0f, c1y = 0.0f;  // first control point (quad, cubic)
  float c2x = 0.0f, c2y = 0.0f;  // second control point (cubic)
};

}  // namespace kit::glyph
