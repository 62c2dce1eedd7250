/*
 * Renders a glyph as a glowing icon and writes it as an SVG and two PNGs, one transparent and one
 * on a dark background. Both routes send the same glyph through a pen into the same box and take
 * widths and opacities from the same two functions, so vector and bitmap stay alike. The SVG needs
 * no graphics context; the PNGs need a current GL context and share one offscreen framebuffer.
 */
#include "kit/shot/IconExport.h"

#include "kit/glyph/DecimalText.h"
#include "kit/glyph/NanoVgPen.h"
#include "kit/glyph/SvgPen.h"
#include "kit/shot/Png.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/draw/NanoVgGl.h"
#include "kit/ui/draw/Palette.h"

#include <cstdio>

namespace kit::shot {
namespace {
constexpr int side = 256;
// Leaves a 32-unit margin on each side of the 256-unit canvas: 32 + 192 + 32.
constexpr glyph::Rect box{32, 32, 192, 192};
constexpr int strokes = 17;

// Stroke i of the seventeen: sixteen glow strokes narrowing from 72.96 to 18.96 at
// opacity 0.05, then the core stroke of 15.36 (8 % of the box) at full opacity.
float strokeWidth(int i) { return i < 16 ? (1.0F - static_cast<float>(i) / 16.0F) * 57.6F + 15.36F : 15.36F; }
// The glow strokes overlap, so opacity builds towards the core: where all sixteen cover a pixel
// fully they reach 1 - 0.95^16, about 0.56.
float strokeOpacity(int i) { return i < 16 ? 0.05F : 1.0F; }

void drawExportIcon(NVGcontext* vg, glyph::Glyph icon, uint32_t accent) {
  nvgSave(vg);
  nvgBeginPath(vg);
  glyph::NanoVgPen pen(vg);
  glyph::drawGlyph(icon, box, pen);
  nvgLineCap(vg, NVG_ROUND);
  nvgLineJoin(vg, NVG_ROUND);
  // nvgStroke keeps the current path, so one outline serves every pass. Widths shrink as i grows,
  // which puts the opaque core on top of the glow.
  for (int i = 0; i < strokes; ++i) {
    nvgStrokeWidth(vg, strokeWidth(i));
    nvgStrokeColor(vg, kit::ui::colour(accent, strokeOpacity(i)));
    nvgStroke(vg);
  }
  nvgRestore(vg);
}

void writePngOfIcon(NVGcontext* vg, kit::ui::Framebuffer& fb, const std::string& path, glyph::Glyph icon,
                    uint32_t accent, bool dark) {
  fb.bind();
  glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
  // NanoVG uses the stencil buffer for some fills, so stale stencil values could spoil the shape.
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  nvgBeginFrame(vg, side, side, 1.0F);
  if (dark) {
    nvgBeginPath(vg);
    nvgRect(vg, 0, 0, side, side);
    nvgFillColor(vg, kit::ui::colour(kit::ui::palette::nearBlack));
    nvgFill(vg);
  }
  drawExportIcon(vg, icon, accent);
  nvgEndFrame(vg);
  // NanoVG queues its drawing until nvgEndFrame, so pixels can be read only after that call, and
  // before unbind switches the target.
  std::vector<uint8_t> pixels = readPixels(side, side);
  fb.unbind();
  // Blending leaves colour multiplied by alpha, while PNG stores straight alpha; without this step
  // the translucent glow would look too dark.
  unpremultiply(pixels);
  writePng(path.c_str(), side, side, pixels);
}
}  // namespace

std::string iconSvg(glyph::Glyph icon, const Theme& theme) {
  glyph::SvgPen pen;
  glyph::drawGlyph(icon, box, pen);
  char line[512];
  // The mask drops the top byte of the accent, so %06x yields exactly six hex digits.
  std::snprintf(
      line, sizeof line,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
      "<g fill=\"none\" stroke=\"#%06x\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n",
      side, side, side, side, static_cast<unsigned>(theme.accent & 0xFFFFFFU));
  std::string svg = line;
  for (int i = 0; i < strokes; ++i) {
    svg += "<path stroke-width=\"";
    glyph::appendDecimal(svg, static_cast<double>(strokeWidth(i)), 2);
    svg += "\" stroke-opacity=\"";
    glyph::appendDecimal(svg, static_cast<double>(strokeOpacity(i)), 3);
    svg += "\" d=\"";
    svg += pen.d();
    svg += "\"/>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

void exportIcon(NVGcontext* vg, const std::string& stem, glyph::Glyph icon, const Theme& theme) {
  if (icon.empty()) return;
  // Text mode: line breaks follow the platform's convention.
  if (std::FILE* file = std::fopen((stem + ".svg").c_str(), "w")) {
    const std::string svg = iconSvg(icon, theme);
    std::fputs(svg.c_str(), file);
    std::fclose(file);
  }
  kit::ui::Framebuffer fb;
  // Without a context or framebuffer the PNGs are skipped, but the SVG has already been attempted.
  if (!vg || !fb.ensure(vg, side, side)) return;
  writePngOfIcon(vg, fb, stem + ".png", icon, theme.accent, false);
  writePngOfIcon(vg, fb, stem + "-dark.png", icon, theme.accent, true);
  fb.release();
}

}  // namespace kit::shot
