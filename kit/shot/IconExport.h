#pragma once
// The product icon as files: an SVG (a glow of sixteen faint wide strokes under a core
// stroke 8 % of the box) and two 256 x 256 PNGs, light (transparent) and dark.
#include "kit/glyph/Glyph.h"
#include "kit/plugin/Theme.h"

#include <string>

struct NVGcontext;

namespace kit::shot {

// The SVG document of the icon in the theme's accent, byte for byte.
std::string iconSvg(glyph::Glyph icon, const Theme& theme);

// Writes stem + ".svg", stem + ".png" and stem + "-dark.png". Needs the window's GL
// context current and no NanoVG frame running. Nothing is written for an empty icon;
// the PNGs are skipped when no framebuffer can be made. Failures are not reported.
void exportIcon(NVGcontext* vg, const std::string& stem, glyph::Glyph icon, const Theme& theme);

}  // namespace kit::shot
