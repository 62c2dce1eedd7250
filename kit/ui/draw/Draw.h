#pragma once
// The drawing helpers every widget shares, so the whole editor has one look. All take
// the NanoVG context first and logical coordinates; theme colours come from the
// current theme (Theme.h). Main thread only, inside a NanoVG frame.
#include "kit/glyph/Canvas.h"
#include "kit/glyph/Glyph.h"
#include "kit/ui/draw/Geometry.h"

#include <nanovg.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit::ui {

// 0xRRGGBB as a NanoVG colour with the given alpha (0..1).
NVGcolor colour(uint32_t rgb, float alpha = 1.0F);
// The lip under keys and panels: the mean of the key face and near black.
NVGcolor keyEdgeColour();

// The face of a key without its 2-pixel lip.
Rect faceRect(Rect r);
// Begins a new path with a rounded rectangle, radius at most half the shorter side.
void roundedRect(NVGcontext* vg, Rect r, float radius);

// The text with ASCII letters in upper case; every other byte unchanged.
std::string upper(std::string_view text);

// Labels: upper case, "mono-medium" 11 with letter spacing 1.
float labelWidth(NVGcontext* vg, std::string_view text);
void drawLabel(NVGcontext* vg, float x, float y, std::string_view text, NVGcolor colour, int align);

// Text in any face; the letter spacing is set back to 0 afterwards.
float textWidth(NVGcontext* vg, std::string_view text, const char* font, float size, float spacing = 0.0F);
// The text as it fits in maxWidth: itself when it fits, else its longest run of whole
// characters that fits with an ellipsis after it (only the ellipsis, or nothing, when
// even one character does not).
std::string fitText(NVGcontext* vg, std::string_view text, const char* font, float size, float maxWidth);
// Returns the advance (the x after the text, as NanoVG reports it).
float drawText(NVGcontext* vg, float x, float y, std::string_view text, const char* font, float size,
               NVGcolor colour, int align, float spacing = 0.0F);

// A push-button face with a centred label, in the accent when active.
void drawKey(NVGcontext* vg, Rect r, std::string_view text, bool active, bool hovered);
// A key face without a label.
void drawPanel(NVGcontext* vg, Rect r, NVGcolor face);
// A round indicator of radius 4, lit with a soft glow of radius 10.
void drawLed(NVGcontext* vg, Point centre, bool lit);
// The maker's mark, size x size with its top-left corner at p.
void drawMakerMark(NVGcontext* vg, Point p, float size);
// Strokes the current path with the path's caps and joins; glow > 0 adds two wide,
// faint strokes under it.
void glowStroke(NVGcontext* vg, NVGcolor colour, float width, float glow);
// The faint strokes of glowStroke, widest first: width as a multiple of the line's, and
// alpha (both for glow > 0).
struct GlowLayer {
  float widthScale;
  float alpha;
};
std::array<GlowLayer, 2> glowLayers(float glow);
// glowStroke through any canvas (butt caps, mitred joins).
void glowStroke(glyph::Canvas& canvas, glyph::Colour colour, float width, float glow);
// The glyph stroked in box with round caps and joins, 8 % of the box's width wide,
// with a glow (glowStroke). NanoVG's state is left as it was.
void drawIcon(NVGcontext* vg, Rect box, glyph::Glyph glyph, NVGcolor colour, float glow);

}  // namespace kit::ui
