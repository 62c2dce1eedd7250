#pragma once
// The editor's geometry is the glyphs' (kit/glyph/Geometry.h), under kit::ui's names.
#include "kit/glyph/Geometry.h"

namespace kit::ui {

using glyph::Point;
using glyph::Rect;

}  // namespace kit::ui
