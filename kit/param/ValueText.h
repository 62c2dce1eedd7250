#pragma once
// Value text: how a parameter value looks to a person (editor, host automation lanes)
// and how typed text is read back. The same under every locale and on every platform:
// "." is the decimal point, letters fold as ASCII, and no text is longer than
// maxValueTextBytes.
#include <optional>
#include <string>
#include <string_view>

#include "kit/param/Param.h"

namespace kit {

inline constexpr size_t maxValueTextBytes = 31;

// value limited to min..max; toggle and choice rounded, halves away from zero.
double clampValue(const Param& param, double value);
// The text of clampValue(value) for the parameter's unit. NaN shows as the minimum.
std::string formatValue(const Param& param, double value);
// The clamped plain value the text names, or nothing when it names none.
std::optional<double> parseValue(const Param& param, std::string_view text);

}  // namespace kit
