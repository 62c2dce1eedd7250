#include "kit/glyph/SvgPen.h"

#include <cstdio>

namespace kit::glyph {

void SvgPen::command(char letter, std::initializer_list<Point> points) {
  if (!d_.empty()) d_ += ' ';
  d_ += letter;
  for (const Point& p : points) {
    char number[64];
    const int n = std::snprintf(number, sizeof number, " %.2f %.2f", static_cast<double>(p.x),
                                static_cast<double>(p.y));
    if (n > 0)
      d_.append(number, static_cast<size_t>(n) < sizeof number ? static_cast<size_t>(n) : sizeof number - 1);
  }
}

void SvgPen::moveTo(Point p) { command('M', {p}); }
void SvgPen::lineTo(Point p) { command('L', {p}); }
void SvgPen::quadTo(Point control, Point end) { command('Q', {control, end}); }
void SvgPen::bezierTo(Point control1, Point control2, Point end) { command('C', {control1, control2, end}); }

}  // namespace kit::glyph
