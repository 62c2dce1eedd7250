/*
 * Appends each pen call to one path string as a letter and its points. Upper-case letters mean
 * absolute coordinates in SVG, so the points go in unchanged: moving to (1, 2.5) writes "M 1.00
 * 2.50".
 */
#include "kit/glyph/SvgPen.h"

#include "kit/glyph/DecimalText.h"

namespace kit::glyph {

void SvgPen::command(char letter, std::initializer_list<Point> points) {
  if (!d_.empty()) d_ += ' ';
  d_ += letter;
  for (const Point& p : points) {
    for (const float v : {p.x, p.y}) {
      d_ += ' ';
      appendDecimal(d_, static_cast<double>(v), 2);
    }
  }
}

void SvgPen::moveTo(Point p) { command('M', {p}); }
void SvgPen::lineTo(Point p) { command('L', {p}); }
void SvgPen::quadTo(Point control, Point end) { command('Q', {control, end}); }
void SvgPen::bezierTo(Point control1, Point control2, Point end) { command('C', {control1, control2, end}); }

}  // namespace kit::glyph
