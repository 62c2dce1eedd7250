#include "kit/glyph/SvgDocument.h"

#include "kit/glyph/DecimalText.h"

namespace kit::glyph {

SvgDocument::SvgDocument(int width, int height, float viewWidth, float viewHeight) {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  out_ += std::to_string(width);
  out_ += "\" height=\"";
  out_ += std::to_string(height);
  out_ += "\" viewBox=\"0 0 ";
  number(viewWidth);
  out_ += ' ';
  number(viewHeight);
  out_ += "\">\n";
}

void SvgDocument::number(double v) { appendDecimal(out_, v, 2); }

void SvgDocument::colour(uint32_t rgb) {
  static const char digits[] = "0123456789abcdef";
  out_ += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out_ += digits[(rgb >> shift) & 0xFU];
}

void SvgDocument::rect(Rect r, float radius, uint32_t rgb, float opacity) {
  out_ += "<rect x=\"";
  number(r.x);
  out_ += "\" y=\"";
  number(r.y);
  out_ += "\" width=\"";
  number(r.w);
  out_ += "\" height=\"";
  number(r.h);
  out_ += "\" rx=\"";
  number(radius);
  out_ += "\" fill=\"";
  colour(rgb);
  out_ += "\" fill-opacity=\"";
  number(opacity);
  out_ += "\"/>\n";
}

void SvgDocument::fill(std::string_view d, uint32_t rgb, float opacity) {
  out_ += "<path d=\"";
  out_ += d;
  out_ += "\" fill=\"";
  colour(rgb);
  out_ += "\" fill-opacity=\"";
  number(opacity);
  out_ += "\"/>\n";
}

void SvgDocument::stroke(std::string_view d, uint32_t rgb, float opacity, float width) {
  out_ += "<path d=\"";
  out_ += d;
  out_ += "\" fill=\"none\" stroke=\"";
  colour(rgb);
  out_ += "\" stroke-opacity=\"";
  number(opacity);
  out_ += "\" stroke-width=\"";
  number(width);
  out_ += "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

void SvgDocument::text(Point p, std::string_view text, const SvgFont& font, uint32_t rgb,
                       std::string_view anchor) {
  out_ += "<text x=\"";
  number(p.x);
  out_ += "\" y=\"";
  number(p.y);
  out_ += "\" font-family=\"";
  out_ += font.family;
  out_ += "\" font-weight=\"";
  out_ += std::to_string(font.weight);
  out_ += "\" font-size=\"";
  number(font.size);
  out_ += "\" fill=\"";
  colour(rgb);
  out_ += "\" text-anchor=\"";
  out_ += anchor;
  out_ += "\" dominant-baseline=\"central\">";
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
