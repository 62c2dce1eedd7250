#pragma once
// A switch above a compact knob in one column: the pair the Output card of a product
// uses (Delta over Mix). Both are added to the View, the toggle first.
#include "kit/ui/widgets/Knob.h"
#include "kit/ui/widgets/Toggles.h"
#include "kit/ui/view/View.h"

namespace kit::ui {

struct ToggleAndKnob {
  Toggle& toggle;
  Knob& knob;
};

// The toggle (captioned with its parameter's name) fills the top 32 px of r, the knob
// its bottom 91 px.
ToggleAndKnob toggleOverKnob(View& view, Plugin& plugin, uint32_t knobParamId, uint32_t toggleParamId,
                             Rect r);

}  // namespace kit::ui
