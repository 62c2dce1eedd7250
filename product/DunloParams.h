#pragma once
// Dunlo's parameter table, made from the one list (product/dsp/ParamList.h). Ids
// (ParamId, with the engine's controls) equal their table index; keys are stored in
// every saved project and preset, so neither ever changes.
#include <cstdint>
#include <span>

#include "kit/param/Param.h"
#include "product/dsp/ParamValues.h"

namespace qor {

std::span<const kit::Param> dunloParams();

}  // namespace qor
