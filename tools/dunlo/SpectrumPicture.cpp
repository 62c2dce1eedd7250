#include "tools/dunlo/SpectrumPicture.h"

#include "kit/glyph/SvgCanvas.h"
#include "kit/glyph/SvgDocument.h"
#include "kit/ui/draw/Fonts.h"
#include "tools/dunlo/PictureScene.h"

namespace kit::dunlo {

namespace {

// The editor's faces by the names an SVG reader finds them under.
glyph::SvgFont svgFont(const char* face, float size) {
  const ui::fonts::FaceName name = ui::fonts::faceName(face);
  return {name.family, name.weight, size};
}

}  // namespace

std::string pictureSvg(const SpectrumPicture& picture) {
  const PictureLayout l = pictureLayout(picture.width, picture.height);
  glyph::SvgDocument doc(picture.width, picture.height, l.width, pictureLogicalHeight);
  glyph::SvgCanvas canvas(doc, svgFont);
  drawPicture(canvas, picture, l);
  return doc.finish();
}

}  // namespace kit::dunlo
