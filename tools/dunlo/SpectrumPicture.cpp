/*
 * Builds the SVG form of the picture as one string. pictureSvg asks pictureLayout for the stage
 * and text anchors, then adds shapes to a single SvgDocument from back to front, so a later shape
 * covers an earlier one and the order of the steps matters. The helpers above it append to that
 * same document, and all coordinates are in logical units, not pixels.
 */
#include "tools/dunlo/SpectrumPicture.h"

#include "kit/glyph/SvgDocument.h"
#include "kit/glyph/SvgPen.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Fonts.h"
#include "kit/ui/FrequencyLines.h"
#include "kit/ui/Palette.h"
#include "kit/ui/SpectrumAxes.h"
#include "tools/dunlo/PictureScene.h"

namespace kit::dunlo {

namespace {

using glyph::Point;
using glyph::Rect;

std::string linePath(Point a, Point b) {
  glyph::SvgPen pen;
  pen.moveTo(a);
  pen.lineTo(b);
  return pen.d();
}

void text(glyph::SvgDocument& doc, Point at, std::string_view s, const char* face, float size, uint32_t rgb,
          Align align = Align::left) {
  const ui::fonts::FaceName name = ui::fonts::faceName(face);
  // Every alignment other than left is written as "end", so the text then finishes at the anchor.
  doc.text(at, s, {name.family, name.weight, size}, rgb, align == Align::left ? "start" : "end");
}

// The area under the curve and the curve, with the glow's faint strokes under it.
void curve(glyph::SvgDocument& doc, Rect r, const PictureCurve& c) {
  const ui::SpectrumStyle style = ui::spectrumStyle(c.look);
  const float bottom = r.y + r.h;
  glyph::SvgPen area, line;
  // The area starts and ends on the stage's bottom edge so that the fill reaches down to it, while
  // the line holds the curve's points alone and is not stroked along the edges.
  area.moveTo({r.x, bottom});
  for (size_t i = 0; i < c.points.size(); ++i) {
    const Point p{ui::spectrumPointX(r, i), ui::yOfLevel(r, c.points[i])};
    area.lineTo(p);
    if (i == 0)
      line.moveTo(p);
    else
      line.lineTo(p);
  }
  area.lineTo({r.x + r.w, bottom});
  doc.fill(area.d(), c.rgb, style.fillAlpha);
  // Glow strokes go in before the curve's own stroke, which therefore stays sharp on top; a glow
  // of zero adds none.
  const float glow = pictureGlow * style.glowScale;
  if (glow > 0.0F)
    for (const ui::GlowLayer& layer : ui::glowLayers(glow))
      doc.stroke(line.d(), c.rgb, layer.alpha * style.lineAlpha, layer.widthScale * style.lineWidth);
  doc.stroke(line.d(), c.rgb, style.lineAlpha, style.lineWidth);
}

}  // namespace

std::string pictureSvg(const SpectrumPicture& picture) {
  const PictureLayout l = pictureLayout(picture.width, picture.height);
  const Rect s = l.stage;
  // At 1600 x 900 pixels the scale is 900 / 450 = 2, so the drawing is 800 x 450 units.
  glyph::SvgDocument doc(picture.width, picture.height, l.width, pictureLogicalHeight);
  doc.rect({0.0F, 0.0F, l.width, pictureLogicalHeight}, 0.0F, ui::palette::background);
  doc.rect(s, stageCornerRadius, ui::palette::nearBlack);
  for (const ui::SpectrumGridLine& g : ui::spectrumGridLines) {
    const float x = ui::xOfFrequency(s, g.hertz);
    doc.stroke(linePath({x, s.y}, {x, s.y + s.h}), ui::spectrumGridColour, ui::spectrumGridAlpha, 1.0F);
    // Half the text size lifts the line's middle so that its lower edge sits 4 units above the
    // stage's bottom.
    text(doc, {x + 4.0F, s.y + s.h - 4.0F - ui::spectrumGridLabelSize / 2.0F}, g.label, ui::fonts::mono,
         ui::spectrumGridLabelSize, ui::spectrumGridLabel);
  }
  for (const PictureCurve& c : pictureCurves(picture)) curve(doc, s, c);
  for (const PictureLine& line : pictureLines(picture)) {
    const float x = ui::frequencyLinePixelX(ui::xOfFrequency(s, line.hertz));
    doc.stroke(linePath({x, s.y}, {x, s.y + s.h}), line.rgb, 1.0F, 1.0F);
    // Lines that are not marks get a 6 unit square centred on them at the stage's top; the label
    // starts 10 units down, clear of it.
    if (!line.mark) doc.rect({x - 3.0F, s.y, 6.0F, 6.0F}, 0.0F, line.rgb);
    text(doc, {x + 4.0F, s.y + 10.0F + ui::frequencyLineLabelSize / 2.0F}, line.label, ui::fonts::mono,
         ui::frequencyLineLabelSize, line.rgb);
  }
  for (const LegendSwatch& swatch : legendSwatches(picture, l)) doc.rect(swatch.r, 0.0F, swatch.rgb);
  for (const PictureText& t : pictureTexts(picture, l))
    text(doc, t.at, t.text, t.face, t.size, t.rgb, t.align);
  return doc.finish();
}

}  // namespace kit::dunlo
