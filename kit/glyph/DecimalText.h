#pragma once
// Numbers with a fixed count of decimals in the classic "C" form, as printf's "%.Nf"
// writes them in the "C" locale: a "." whatever locale the host process has set (under a
// decimal-comma locale printf would write "47,36"). Files and lines the editor writes for
// other programs to read use this.
#include <charconv>
#include <string>
#include <system_error>

namespace kit::glyph {

inline void appendDecimal(std::string& out, double value, int decimals) {
  char number[64];
  const auto result =
      std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, decimals);
  if (result.ec == std::errc{}) out.append(number, result.ptr);
}

}  // namespace kit::glyph
