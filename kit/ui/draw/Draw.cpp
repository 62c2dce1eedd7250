/*
 * Draws the shared look of the widgets in immediate mode: each helper sets the NanoVG state it
 * needs, builds a path or text run and paints it at once. Keys are layered from drawPanel and
 * drawLabel, and labels go through upper to the general text functions. Measuring and drawing text
 * take the same steps, so widths match what appears. Both glowStroke versions share glowLayers,
 * which keeps the glow alike on NanoVG and on other canvases.
 */
#include "kit/ui/draw/Draw.h"

#include "kit/glyph/NanoVgPen.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace kit::ui {
namespace {
constexpr float labelSize = 11.0F;
constexpr float labelSpacing = 1.0F;
constexpr float lip = 2.0F;
constexpr float keyRadius = 3.0F;

// Shifts one 8-bit channel down and scales it to 0..1: 0xFF8000 with shift 8 gives 128 / 255,
// about 0.5.
float channel(uint32_t rgb, int shift) { return static_cast<float>((rgb >> shift) & 0xFFU) / 255.0F; }

const char* begin(std::string_view text) { return text.data(); }
const char* end(std::string_view text) { return text.data() + text.size(); }
}  // namespace

NVGcolor colour(uint32_t rgb, float alpha) {
  return nvgRGBAf(channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

NVGcolor keyEdgeColour() { return nvgLerpRGBA(colour(palette::keyFace), colour(palette::nearBlack), 0.5F); }

Rect faceRect(Rect r) { return {r.x, r.y, r.w, r.h - lip}; }

void roundedRect(NVGcontext* vg, Rect r, float radius) {
  nvgBeginPath(vg);
  nvgRoundedRect(vg, r.x, r.y, r.w, r.h, std::min({radius, r.w / 2.0F, r.h / 2.0F}));
}

std::string upper(std::string_view text) {
  std::string out(text);
  // The C locale's mapping, whatever locale the host has set: ASCII letters only, so
  // UTF-8 bytes (negative as char) pass through unchanged.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

float textWidth(NVGcontext* vg, std::string_view text, const char* font, float size, float spacing) {
  // Must come before measuring: it registers the system fonts for characters the embedded faces
  // lack, and their glyphs change the width.
  fonts::coverText(vg, font, text);
  nvgFontFace(vg, font);
  nvgFontSize(vg, size);
  nvgTextLetterSpacing(vg, spacing);
  const float width = nvgTextBounds(vg, 0.0F, 0.0F, begin(text), end(text), nullptr);
  // Letter spacing is context state and would otherwise spread into later text.
  nvgTextLetterSpacing(vg, 0.0F);
  return width;
}

// Measures with letter spacing 0, so text drawn with a wider spacing can exceed maxWidth.
std::string fitText(NVGcontext* vg, std::string_view text, const char* font, float size, float maxWidth) {
  if (textWidth(vg, text, font, size) <= maxWidth) return std::string(text);
  constexpr std::string_view ellipsis = "\xE2\x80\xA6";  // U+2026
  if (textWidth(vg, ellipsis, font, size) > maxWidth) return {};
  // Character starts, then the longest prefix that fits with the ellipsis (widths grow
  // with the prefix, so a binary search finds it).
  std::vector<size_t> cuts;
  // UTF-8 continuation bytes look like 10xxxxxx and are no place to cut: in C3 A9 the second byte
  // is skipped. The full length is not a candidate, as the whole text is already known to be too
  // wide.
  for (size_t i = 1; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  const auto fits = [&](size_t cut) {
    return textWidth(vg, std::string(text.substr(0, cut)) + std::string(ellipsis), font, size) <= maxWidth;
  };
  size_t lo = 0, hi = cuts.size();  // cuts[0, lo) fit; from hi on they do not
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (fits(cuts[mid]))
      lo = mid + 1;
    else
      hi = mid;
  }
  // lo is now the number of prefixes that fit. With cuts 1, 2, 3 and lo 2, the text keeps cuts[1],
  // two bytes.
  std::string out(lo == 0 ? std::string_view{} : text.substr(0, cuts[lo - 1]));
  while (!out.empty() && out.back() == ' ') out.pop_back();  // "Deep…", not "Deep …"
  return out + std::string(ellipsis);
}

float drawText(NVGcontext* vg, float x, float y, std::string_view text, const char* font, float size,
               NVGcolor colour, int align, float spacing) {
  fonts::coverText(vg, font, text);
  nvgFontFace(vg, font);
  nvgFontSize(vg, size);
  nvgTextLetterSpacing(vg, spacing);
  nvgTextAlign(vg, align);
  nvgFillColor(vg, colour);
  const float advance = nvgText(vg, x, y, begin(text), end(text));
  nvgTextLetterSpacing(vg, 0.0F);
  return advance;
}

float labelWidth(NVGcontext* vg, std::string_view text) {
  // Measured in upper case with the label spacing, because drawLabel draws it that way.
  return textWidth(vg, upper(text), fonts::monoMedium, labelSize, labelSpacing);
}

void drawLabel(NVGcontext* vg, float x, float y, std::string_view text, NVGcolor colour, int align) {
  drawText(vg, x, y, upper(text), fonts::monoMedium, labelSize, colour, align, labelSpacing);
}

// Fills the whole rectangle in the edge colour, then the shorter face over it; the strip left
// showing at the bottom is the lip.
void drawPanel(NVGcontext* vg, Rect r, NVGcolor face) {
  roundedRect(vg, r, keyRadius);
  nvgFillColor(vg, keyEdgeColour());
  nvgFill(vg);
  roundedRect(vg, faceRect(r), keyRadius);
  nvgFillColor(vg, face);
  nvgFill(vg);
}

void drawKey(NVGcontext* vg, Rect r, std::string_view text, bool active, bool hovered) {
  const Theme& theme = currentTheme();
  // Active wins over hovered, here and for the label colour below, so the pair stays matched.
  const uint32_t face = active ? theme.accent : hovered ? palette::keyFaceHover : palette::keyFace;
  drawPanel(vg, r, colour(face));
  const uint32_t label = active ? theme.onAccent : hovered ? palette::brightText : palette::dimText;
  // Centred on the face, not the whole key: at height 24 the middle is 11 below the top.
  drawLabel(vg, r.x + r.w / 2.0F, r.y + (r.h - lip) / 2.0F, text, colour(label),
            NVG_ALIGN_CENTER | NVG_ALIGN_MIDDLE);
}

void drawLed(NVGcontext* vg, Point c, bool lit) {
  const Theme& theme = currentTheme();
  if (lit) {
    nvgBeginPath(vg);
    nvgCircle(vg, c.x, c.y, 10.0F);
    // Fades from alpha 0.45 at radius 4 to 0 at radius 10. The disc is drawn afterwards and covers
    // the middle.
    nvgFillPaint(vg, nvgRadialGradient(vg, c.x, c.y, 4.0F, 10.0F, colour(theme.accent, 0.45F),
                                       colour(theme.accent, 0.0F)));
    nvgFill(vg);
  }
  nvgBeginPath(vg);
  nvgCircle(vg, c.x, c.y, 4.0F);
  nvgFillColor(vg, colour(lit ? theme.accent : theme.accentDark));
  nvgFill(vg);
}

void drawMakerMark(NVGcontext* vg, Point p, float size) {
  // The shapes are laid out on a 12-unit grid, four cells of 4.6 units from 1 to 5.6 and 6.4 to
  // 11. At size 24 a unit is 2 pixels.
  const float s = size / 12.0F;
  nvgFillColor(vg, colour(palette::makerMark));
  nvgBeginPath(vg);
  nvgRoundedRect(vg, p.x + s, p.y + s, 4.6F * s, 4.6F * s, 0.4F * s);
  nvgFill(vg);
  nvgBeginPath(vg);
  nvgMoveTo(vg, p.x + 6.4F * s, p.y + 5.6F * s);
  // y grows downwards, so -90 degrees points up: the arc runs from top to right, and the starting
  // point at its centre makes it a quarter disc.
  nvgArc(vg, p.x + 6.4F * s, p.y + 5.6F * s, 4.6F * s, -std::numbers::pi_v<float> / 2.0F, 0.0F, NVG_CW);
  nvgClosePath(vg);
  nvgFill(vg);
  nvgBeginPath(vg);
  nvgCircle(vg, p.x + 3.3F * s, p.y + 8.7F * s, 2.3F * s);
  nvgFill(vg);
  nvgBeginPath(vg);
  nvgRoundedRect(vg, p.x + 6.4F * s, p.y + 6.4F * s, 4.6F * s, 4.6F * s, 2.3F * s);
  nvgFill(vg);
}

std::array<GlowLayer, 2> glowLayers(float glow) {
  // Glow 1 gives 9 times the width at alpha 0.07, then 4 times at 0.2. Towards 0 both layers
  // shrink to the line's width and fade out.
  return {GlowLayer{8.0F * glow + 1.0F, 0.07F * glow}, GlowLayer{3.0F * glow + 1.0F, 0.2F * glow}};
}

// nvgStroke keeps the current path, so one path serves every pass. The solid line comes last, on
// top of the glow.
void glowStroke(NVGcontext* vg, NVGcolor c, float width, float glow) {
  if (glow > 0.0F) {
    for (const GlowLayer& layer : glowLayers(glow)) {
      NVGcolor faint = c;
      // Replaces the colour's own alpha, so a translucent line still gets the full glow.
      faint.a = layer.alpha;
      nvgStrokeWidth(vg, layer.widthScale * width);
      nvgStrokeColor(vg, faint);
      nvgStroke(vg);
    }
  }
  nvgStrokeWidth(vg, width);
  nvgStrokeColor(vg, c);
  nvgStroke(vg);
}

void glowStroke(glyph::Canvas& canvas, glyph::Colour c, float width, float glow) {
  if (glow > 0.0F)
    for (const GlowLayer& layer : glowLayers(glow))
      canvas.stroke(c.withAlpha(layer.alpha), layer.widthScale * width);
  canvas.stroke(c, width);
}

void drawIcon(NVGcontext* vg, Rect box, glyph::Glyph glyph, NVGcolor colour, float glow) {
  nvgSave(vg);
  // nvgSave does not cover the path, so a path the caller had begun is lost here.
  nvgBeginPath(vg);
  glyph::NanoVgPen pen(vg);
  glyph::drawGlyph(glyph, box, pen);
  nvgLineCap(vg, NVG_ROUND);
  nvgLineJoin(vg, NVG_ROUND);
  glowStroke(vg, colour, box.w * 0.08F, glow);
  nvgRestore(vg);
}

}  // namespace kit::ui
