#include <array>
#include <cmath>
#include <string>

#include "kit/param/ValueText.h"
#include "tests/fuzz/FuzzTargets.h"

namespace kit::fuzz {

namespace {

constexpr std::array<std::string_view, 3> kLabels = {"Sine", "Saw", "Square wave"};

Param param(Unit unit, double min, double max) {
  Param p;
  p.key = "p";
  p.name = "P";
  p.unit = unit;
  p.min = min;
  p.max = max;
  p.def = min;
  return p;
}

// Every unit kind, with the flags that change parsing or formatting.
const std::array<Param, 10> kParams = [] {
  std::array<Param, 10> table = {
      param(Unit::number, -10, 10),       param(Unit::decibels, -60, 0), param(Unit::decibels, -24, 24),
      param(Unit::percent, -100, 100),    param(Unit::hertz, 40, 200),   param(Unit::hertz, 20, 20000),
      param(Unit::milliseconds, 0, 5000), param(Unit::pan, -100, 100),   param(Unit::toggle, 0, 1),
      param(Unit::choice, 0, 2),
  };
  table[1].infAtMin = true;
  table[4].logarithmic = true;
  table[5].logarithmic = true;
  table[9].labels = kLabels;
  return table;
}();

}  // namespace

int valueText(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Param& p = kParams[data[0] % kParams.size()];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::optional<double> value = parseValue(p, text);
  if (!value) return 0;
  require(std::isfinite(*value) && *value >= p.min && *value <= p.max, "parsed value in range");
  const std::string shown = formatValue(p, *value);
  require(shown.size() <= maxValueTextBytes, "value text length");
  const std::optional<double> again = parseValue(p, shown);
  require(again && std::isfinite(*again) && *again >= p.min && *again <= p.max, "shown text parses");
  require(formatValue(p, *again) == shown, "shown text reads back to itself");
  return 0;
}

}  // namespace kit::fuzz
