#include "kit/glyph/NanoVgCanvas.h"

namespace kit::glyph {

Pen& NanoVgCanvas::beginPath() {
  nvgBeginPath(vg_);
  return pen_;
}

void NanoVgCanvas::fill(Colour c) {
  nvgFillColor(vg_, nanoVgColour(c));
  nvgFill(vg_);
}

void NanoVgCanvas::stroke(Colour c, float width, Cap cap) {
  nvgLineCap(vg_, cap == Cap::round ? NVG_ROUND : NVG_BUTT);
  nvgLineJoin(vg_, cap == Cap::round ? NVG_ROUND : NVG_MITER);
  nvgStrokeWidth(vg_, width);
  nvgStrokeColor(vg_, nanoVgColour(c));
  nvgStroke(vg_);
}

void NanoVgCanvas::text(Point at, std::string_view text, const TextStyle& style, Colour c) {
  const int align = (style.align == TextAlign::left     ? NVG_ALIGN_LEFT
                     : style.align == TextAlign::centre ? NVG_ALIGN_CENTER
                                                        : NVG_ALIGN_RIGHT) |
                    (style.baseline == TextBaseline::top      ? NVG_ALIGN_TOP
                     : style.baseline == TextBaseline::middle ? NVG_ALIGN_MIDDLE
                                                              : NVG_ALIGN_BOTTOM);
  nvgFontFace(vg_, style.face);
  nvgFontSize(vg_, style.size);
  nvgTextLetterSpacing(vg_, 0.0F);
  nvgTextAlign(vg_, align);
  nvgFillColor(vg_, nanoVgColour(c));
  nvgText(vg_, at.x, at.y, text.data(), text.data() + text.size());
}

void NanoVgCanvas::clip(Rect r) {
  nvgSave(vg_);
  nvgIntersectScissor(vg_, r.x, r.y, r.w, r.h);
}

void NanoVgCanvas::unclip() { nvgRestore(vg_); }

}  // namespace kit::glyph
