#pragma once
// The Spectrum card's content: the stage with the input spectrum behind the harmonics
// added, the Frequency line with the "Phone" mark, and the stage buttons in front.
#include "kit/ui/draw/Geometry.h"

namespace kit::ui {
class View;
}

namespace qor {

class Dunlo;

// Adds the four widgets on s, in paint order.
void addStage(Dunlo& dunlo, kit::ui::View& view, kit::ui::Rect s);

}  // namespace qor
