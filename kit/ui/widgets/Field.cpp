/*
 * Paints a rounded card with its number and title side by side on one line.
 */
#include "kit/ui/widgets/Field.h"

#include <cstdio>
#include <nanovg.h>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/draw/Theme.h"

namespace kit::ui {

Field::Field(Rect r, int number, std::string title) : Widget(r), title_(std::move(title)) {
  char text[16];
  // Pads to two digits: 3 becomes "03", while 100 keeps all three.
  std::snprintf(text, sizeof text, "%02d", number);
  number_ = text;
}

void Field::draw(NVGcontext* vg) {
  roundedRect(vg, bounds, 4.0F);
  nvgFillColor(vg, colour(0x1B1917));  // rgb(27, 25, 23)
  nvgFill(vg);
  const int align = NVG_ALIGN_LEFT | NVG_ALIGN_MIDDLE;
  const float x = bounds.x + 8.0F;
  const float y = bounds.y + 13.0F;
  drawLabel(vg, x, y, number_, colour(currentTheme().accentText), align);
  // Placed from the measured number, so a wider number pushes the title right.
  drawLabel(vg, x + labelWidth(vg, number_) + 8.0F, y, title_, colour(palette::dimText), align);
}

}  // namespace kit::ui
