/*
 * Builds an SVG document as one growing string: the constructor writes the header and opens the
 * root element, the drawing calls append markup, and finish closes the root. Elements paint in
 * call order, later ones on top. Each beginClip needs its endClip before finish, or the groups
 * stay open. finish moves the string out, so it must be the last call.
 */
#include "kit/glyph/SvgDocument.h"

#include "kit/glyph/DecimalText.h"

namespace kit::glyph {

SvgDocument::SvgDocument(int width, int height, float viewWidth, float viewHeight) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  out_ += std::to_string(width);
  out_ += "\" height=\"";
  out_ += std::to_string(height);
  out_ += "\" viewBox=\"0 0 ";
  appendDecimal(out_, viewWidth, 2);
  out_ += ' ';
  appendDecimal(out_, viewHeight, 2);
  out_ += "\">\n";
}

void SvgDocument::number(const char* name, double v) {
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  appendDecimal(out_, v, 2);
  out_ += '"';
}

void SvgDocument::colour(const char* name, uint32_t rgb) {
  static const char digits[] = "0123456789abcdef";
  out_ += ' ';
  out_ += name;
  out_ += "=\"#";
  // Highest hex digit first: 0x1A2B3C gives "#1a2b3c"; bits above the low 24 are ignored.
  for (int shift = 20; shift >= 0; shift -= 4) out_ += digits[(rgb >> shift) & 0xFU];
  out_ += '"';
}

// Leaves the tag open: the caller adds its paint attributes and then closes it.
void SvgDocument::path(std::string_view d) {
  out_ += "<path d=\"";
  out_ += d;
  out_ += '"';
}

void SvgDocument::rect(Rect r, float radius, uint32_t rgb, float opacity) {
  out_ += "<rect";
  number("x", r.x);
  number("y", r.y);
  number("width", r.w);
  number("height", r.h);
  number("rx", radius);
  colour("fill", rgb);
  number("fill-opacity", opacity);
  out_ += "/>\n";
}

void SvgDocument::fill(std::string_view d, uint32_t rgb, float opacity) {
  path(d);
  colour("fill", rgb);
  number("fill-opacity", opacity);
  out_ += "/>\n";
}

void SvgDocument::stroke(std::string_view d, uint32_t rgb, float opacity, float width, bool round) {
  path(d);
  // Without this SVG would also fill the path, in black by default.
  out_ += " fill=\"none\"";
  colour("stroke", rgb);
  number("stroke-opacity", opacity);
  number("stroke-width", width);
  out_ += round ? " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n" : "/>\n";
}

void SvgDocument::beginClip(Rect r) {
  // Counting up before use makes the first id "clip1" and keeps ids distinct, since each group
  // finds its rectangle by id.
  const std::string id = "clip" + std::to_string(++clips_);
  out_ += "<clipPath id=\"" + id + "\"><rect";
  number("x", r.x);
  number("y", r.y);
  number("width", r.w);
  number("height", r.h);
  out_ += "/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
}

void SvgDocument::endClip() { out_ += "</g>\n"; }

void SvgDocument::text(Point p, std::string_view text, const SvgFont& font, uint32_t rgb,
                       std::string_view anchor, float opacity) {
  out_ += "<text";
  number("x", p.x);
  number("y", p.y);
  out_ += " font-family=\"";
  out_ += font.family;
  out_ += "\" font-weight=\"";
  out_ += std::to_string(font.weight);
  out_ += '"';
  number("font-size", font.size);
  colour("fill", rgb);
  // Left out at full opacity, which is the SVG default.
  if (opacity < 1.0F) number("fill-opacity", opacity);
  out_ += " text-anchor=\"";
  out_ += anchor;
  out_ += "\" dominant-baseline=\"central\">";
  // Escaping byte by byte leaves UTF-8 intact, as no byte of a multi-byte character is ASCII.
  for (const char c : text) {
    switch (c) {
    case '&': out_ += "&amp;"; break;
    case '<': out_ += "&lt;"; break;
    case '>': out_ += "&gt;"; break;
    case '"': out_ += "&quot;"; break;
    default: out_ += c;
    }
  }
  out_ += "</text>\n";
}

std::string SvgDocument::finish() {
  out_ += "</svg>\n";
  return std::move(out_);
}

}  // namespace kit::glyph
