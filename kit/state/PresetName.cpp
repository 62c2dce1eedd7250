#include "kit/state/PresetName.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "kit/param/Utf8.h"

namespace kit {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Windows opens these as devices whatever extension follows, in any letter case.
bool isDeviceName(std::string_view stem) {
  std::string_view base = stem.substr(0, stem.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::array<std::string_view, 6> fixed = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const std::string_view device : fixed)
    if (equalsIgnoringCase(base, device)) return true;
  if (base.size() == 4 && base[3] >= '0' && base[3] <= '9')
    return equalsIgnoringCase(base.substr(0, 3), "com") || equalsIgnoringCase(base.substr(0, 3), "lpt");
  return false;
}

bool isTrimmed(char c) { return c == ' ' || c == '.'; }

bool isControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

namespace {

// The stem before the device names are refused.
std::string cleanStem(std::string_view name) {
  static constexpr std::string_view forbidden = "<>:\"/\\|?*";
  std::string stem;
  stem.reserve(std::min(name.size(), kMaxPresetStemBytes));
  while (!name.empty()) {
    char32_t c = 0;
    const size_t length = utf8Character(name, c);
    const std::string_view character = name.substr(0, length == 0 ? 1 : length);
    name.remove_prefix(character.size());
    // Invalid sequences, control characters (C0, DEL and C1) and the reserved nine go.
    if (length == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
    if (c < 0x80 && forbidden.find(static_cast<char>(c)) != std::string_view::npos) continue;
    if (stem.size() + character.size() > kMaxPresetStemBytes) break;  // cut on a character
    stem.append(character);
  }
  while (!stem.empty() && isTrimmed(stem.back())) stem.pop_back();
  const auto first = std::find_if_not(stem.begin(), stem.end(), isTrimmed);
  stem.erase(stem.begin(), first);
  return stem;
}

}  // namespace

std::string sanitizePresetName(std::string_view name) {
  std::string stem = cleanStem(name);
  if (isDeviceName(stem)) stem.clear();
  return stem;
}

PresetNameProblem presetNameProblem(std::string_view name) {
  const std::string stem = cleanStem(name);
  if (stem.empty()) return PresetNameProblem::nothingLeft;
  return isDeviceName(stem) ? PresetNameProblem::deviceName : PresetNameProblem::none;
}

bool hasControlByte(std::string_view name) { return std::any_of(name.begin(), name.end(), isControlByte); }

std::string withoutControlBytes(std::string_view name) {
  std::string kept;
  kept.reserve(name.size());
  std::copy_if(name.begin(), name.end(), std::back_inserter(kept), [](char c) { return !isControlByte(c); });
  return kept;
}

}  // namespace kit
