#pragma once
// Colour themes: five colours (0xRRGGBB) that widgets draw their accents with. The
// table is constant and header-only so that the plug-in core can pick a theme by
// name without linking the editor. One current theme, set by the window at the start
// of every frame, is what all drawing reads (main thread only).
#include <array>
#include <cstdint>
#include <string_view>

namespace kit::ui {

struct Theme {
  const char* name;      // short lower-case word
  uint32_t accent;       // active keys, help outlines, the icon, lit dots, highlights
  uint32_t accentBright; // stronger highlight: the help target, knob details
  uint32_t accentDark;   // dark tint: unlit dots, menu highlights
  uint32_t accentText;   // titles and labels in the accent colour
  uint32_t onAccent;     // text on an accent-filled key
};

inline constexpr std::string_view defaultThemeName = "graphite";

inline constexpr std::array<Theme, 11> themes{{
    {"graphite", 0xA4A4A4, 0xB4B4B4, 0x242424, 0xA4A4A4, 0x121212},
    {"apricot", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110},
    {"ember", 0xE8795A, 0xF98B6C, 0x32170F, 0xE8795A, 0x140D0B},
    {"citrus", 0xD9C75E, 0xEAD870, 0x2C2812, 0xD9C75E, 0x12110A},
    {"moss", 0x9DBF6B, 0xAED07C, 0x1F2815, 0x9DBF6B, 0x0F120C},
    {"jade", 0x62C29A, 0x74D3AB, 0x12281F, 0x62C29A, 0x0B120F},
    {"tide", 0x5FB8C9, 0x71C9DA, 0x11262A, 0x5FB8C9, 0x0B1113},
    {"ice", 0x8FB3E8, 0xA1C4F9, 0x1A2333, 0x8FB3E8, 0x0E1015},
    {"violet", 0xAE93E8, 0xBFA4F9, 0x231C33, 0xAE93E8, 0x100E15},
    {"rose", 0xE08FB4, 0xF1A0C5, 0x301B25, 0xE08FB4, 0x140E11},
    {"sand", 0xC9B79A, 0xDAC8AB, 0x29251E, 0xC9B79A, 0x12110F},
}};

// The theme of that name, or null.
constexpr const Theme* findTheme(std::string_view name) {
  for (const Theme& theme : themes)
    if (name == theme.name) return &theme;
  return nullptr;
}

inline constexpr const Theme& defaultTheme = themes[0];

// The theme all drawing helpers and widgets read.
const Theme& currentTheme();
// Called by the window at the start of each frame; null keeps the default theme.
void setCurrentTheme(const Theme* theme);

} // namespace kit::ui
