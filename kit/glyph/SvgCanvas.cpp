/*
 * Draws by appending to a borrowed SVG document: beginPath empties the one pen and hands it out,
 * and fill and stroke read its data without clearing it, so one path can take both.
 */
#include "kit/glyph/SvgCanvas.h"

namespace kit::glyph {

Pen& SvgCanvas::beginPath() {
  pen_ = SvgPen{};
  return pen_;
}

void SvgCanvas::fill(Colour c) { doc_.fill(pen_.d(), c.rgb(), c.a); }

void SvgCanvas::stroke(Colour c, float width, Cap cap) {
  doc_.stroke(pen_.d(), c.rgb(), c.a, width, cap == Cap::round);
}

void SvgCanvas::text(Point at, std::string_view text, const TextStyle& style, Colour c) {
  const float half = style.size / 2.0F;
  // At size 12 and y 100, top gives 106 and bottom gives 94.
  const float y = style.baseline == TextBaseline::top      ? at.y + half
                  : style.baseline == TextBaseline::bottom ? at.y - half
                                                           : at.y;
  const char* anchor = style.align == TextAlign::left     ? "start"
                       : style.align == TextAlign::centre ? "middle"
                                                          : "end";
  doc_.text({at.x, y}, text, font_(style.face, style.size), c.rgb(), anchor, c.a);
}

void SvgCanvas::clip(Rect r) { doc_.beginClip(r); }
void SvgCanvas::unclip() { doc_.endClip(); }

}  // namespace kit::glyph
