#pragma once
// The nine parameters of Dunlo. Ids equal their table index; keys are stored in every
// saved project and preset, so neither ever changes.
#include <cstdint>
#include <span>

#include "kit/param/Param.h"

namespace qor {

enum ParamId : uint32_t {
  frequency = 0,
  amount = 1,
  character = 2,
  sub = 3,
  tone = 4,
  hq = 5,
  smallSpeaker = 6,
  mix = 7,
  delta = 8,
};

inline constexpr uint32_t paramCount = 9;

std::span<const kit::Param> dunloParams();

}  // namespace qor
