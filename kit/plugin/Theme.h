#pragma once
// Colour sets a plug-in draws its editor in. Plain data: the drawing helpers in kit/ui
// turn the colours (0xRRGGBB) into NanoVG colours.
#include <cstdint>
#include <span>
#include <string_view>

namespace kit {

struct Theme {
  std::string_view name;  // short lower-case word
  uint32_t accent;        // active keys, outlines, the icon, lit dots
  uint32_t accentBright;  // stronger highlight
  uint32_t accentDark;    // unlit dots, menu highlights
  uint32_t accentText;    // titles and labels in the accent
  uint32_t onAccent;      // text on an accent-filled key
};

// The framework's named colour sets; the first is the default every plug-in starts with.
std::span<const Theme> themes();
inline constexpr std::string_view defaultThemeName = "graphite";
// Null when no set has that name.
const Theme* findTheme(std::string_view name);

}  // namespace kit
