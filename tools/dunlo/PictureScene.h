#pragma once

// The one drawing of a SpectrumPicture, in logical units, through a canvas: the PNG
// writer gives it NanoVG, the SVG writer an SVG document. Normal (source-over) blending
// in both, so every curve keeps its legend colour.

#include "kit/glyph/Canvas.h"
#include "tools/dunlo/SpectrumPicture.h"

namespace kit::dunlo {

void drawPicture(glyph::Canvas& canvas, const SpectrumPicture& picture, const PictureLayout& layout);

}  // namespace kit::dunlo
