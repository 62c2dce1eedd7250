#include "kit/glyph/Canvas.h"

#include <algorithm>
#include <cmath>

namespace kit::glyph {

uint32_t Colour::rgb() const {
  const auto channel = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
  };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}

void roundedRectPath(Pen& pen, Rect r, float radius) {
  const float k = std::clamp(radius, 0.0F, std::min(r.w, r.h) / 2.0F);
  const float c = k * (1.0F - 0.5522847F);  // the control points of a quarter circle
  const float right = r.x + r.w, bottom = r.y + r.h;
  pen.moveTo({r.x + k, r.y});
  pen.lineTo({right - k, r.y});
  pen.bezierTo({right - c, r.y}, {right, r.y + c}, {right, r.y + k});
  pen.lineTo({right, bottom - k});
  pen.bezierTo({right, bottom - c}, {right - c, bottom}, {right - k, bottom});
  pen.lineTo({r.x + k, bottom});
  pen.bezierTo({r.x + c, bottom}, {r.x, bottom - c}, {r.x, bottom - k});
  pen.lineTo({r.x, r.y + k});
  pen.bezierTo({r.x, r.y + c}, {r.x + c, r.y}, {r.x + k, r.y});
}

}  // namespace kit::glyph
