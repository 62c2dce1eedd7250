#pragma once
// A pen that writes SVG path data: "M x y", "L x y", "Q cx cy x y", "C ..." with two
// decimals, commands separated by single spaces.
#include "kit/glyph/Glyph.h"

#include <initializer_list>
#include <string>

namespace kit::glyph {

class SvgPen final : public Pen {
public:
  void moveTo(Point p) override;
  void lineTo(Point p) override;
  void quadTo(Point control, Point end) override;
  void bezierTo(Point control1, Point control2, Point end) override;

  // The path data written so far.
  const std::string& d() const { return d_; }

private:
  void command(char letter, std::initializer_list<Point> points);
  std::string d_;
};

}  // namespace kit::glyph
