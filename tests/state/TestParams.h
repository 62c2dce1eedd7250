#pragma once
// A small parameter table for the state text and history tests: one of each kind the
// reader treats differently (continuous, logarithmic, toggle, choice).
#include <array>
#include <string_view>

#include "kit/param/Param.h"

namespace kit::test {

inline constexpr std::array<std::string_view, 3> kShapeLabels = {"Sine", "Saw", "Square"};

inline Param makeParam(uint32_t id, std::string_view key, Unit unit, double min, double max, double def) {
  Param param;
  param.id = id;
  param.key = key;
  param.name = key;
  param.unit = unit;
  param.min = min;
  param.max = max;
  param.def = def;
  return param;
}

inline const std::array<Param, 4> kTestParams = [] {
  std::array<Param, 4> table = {
      makeParam(0, "frequency", Unit::hertz, 40, 200, 100),
      makeParam(1, "amount", Unit::percent, 0, 100, 50),
      makeParam(2, "hq", Unit::toggle, 0, 1, 0),
      makeParam(3, "shape", Unit::choice, 0, 2, 0),
  };
  table[0].logarithmic = true;
  table[3].labels = kShapeLabels;
  return table;
}();

}  // namespace kit::test
