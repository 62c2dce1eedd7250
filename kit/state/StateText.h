#pragma once
// The state text: the one storage format of the framework. Line 1 is the header
// "kit-state 1"; every further line is key=value. Parameter lines carry the parameter's
// key, other number lines become StateNumber entries and "text." lines StateString
// entries. Numbers are written with 17 significant digits and "." whatever the locale of
// the host process, so save, load and save again gives the same bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class ParamSet;

struct StateNumber {
  std::string key;
  double value = 0.0;
};

struct StateString {
  std::string key;  // without the "text." prefix
  std::string value;
};

inline constexpr std::string_view kStateHeader = "kit-state 1";
inline constexpr std::string_view kStateTextPrefix = "text.";
// Longest state text the plug-in takes from a host stream or a preset file (bytes).
inline constexpr std::size_t kMaxStateBytes = std::size_t{16} << 20;

// Whether the text begins with the header bytes (the rest of line 1 is not looked at).
inline bool hasStateHeader(std::string_view text) {
  return text.substr(0, kStateHeader.size()) == kStateHeader;
}

// "%.17g" in the classic locale: 1 -> "1", 0.5 -> "0.5", 1e-05 -> "1.0000000000000001e-05".
std::string formatStateNumber(double value);

// Reads a number from the start of `text` as the general floating-point format of
// std::from_chars does: optional minus, digits, fraction, exponent, or inf/infinity/nan
// in any case. No blanks, no plus sign; trailing characters are ignored. Nothing when no
// number starts there or it is out of the range of a double.
std::optional<double> parseStateNumber(std::string_view text);

// Calls `entry(key, value)` for every key=value line after the header line; lines
// without "=" and empty lines are skipped, one CR before each LF is dropped. Returns
// false (and calls nothing) when the header is missing.
template <typename Entry>
bool forEachStateLine(std::string_view text, Entry&& entry);

std::string writeStateText(const ParamSet& params, const std::vector<StateNumber>& numbers,
                           const std::vector<StateString>& strings);

// Sets recognised parameters in `params`, empties and fills `numbers`, appends text
// entries to `strings` when given. False, with nothing changed, without a valid header.
bool readStateText(std::string_view text, ParamSet& params, std::vector<StateNumber>& numbers,
                   std::vector<StateString>* strings);

// Makes a multi-line value one line: "\" -> "\\", LF -> "\n", CR dropped.
std::string escapeStateValue(std::string_view text);
// The inverse: "\n" -> LF, "\x" -> x, a lone trailing "\" stays.
std::string unescapeStateValue(std::string_view text);

// ---------------------------------------------------------------------------------------

template <typename Entry>
bool forEachStateLine(std::string_view text, Entry&& entry) {
  if (!hasStateHeader(text)) return false;
  std::size_t lineEnd = text.find('\n');
  while (lineEnd != std::string_view::npos) {
    const std::size_t begin = lineEnd + 1;
    lineEnd = text.find('\n', begin);
    std::string_view line =
        text.substr(begin, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    entry(line.substr(0, equals), line.substr(equals + 1));
  }
  return true;
}

}  // namespace kit
