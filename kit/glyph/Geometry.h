#pragma once
// Editor geometry in logical pixels (editor units at zoom 1): origin top-left, y down.
// Glyphs are drawn into a Rect; the editor (kit::ui) lays out its widgets in the same.

namespace kit::glyph {

struct Point {
  float x = 0.0F;
  float y = 0.0F;
};

struct Rect {
  float x = 0.0F;
  float y = 0.0F;
  float w = 0.0F;
  float h = 0.0F;

  // Left and top edges inside, right and bottom edges outside.
  constexpr bool contains(Point p) const { return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h; }
};

}  // namespace kit::glyph
