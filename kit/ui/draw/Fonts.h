#pragma once
// The seven embedded typefaces and their NanoVG names. Widgets select only the five
// main faces; the two fallbacks supply glyphs those lack.

#include <string_view>

struct NVGcontext;

namespace kit::ui::fonts {

inline constexpr const char* text = "text";                         // Space Grotesk Regular
inline constexpr const char* textMedium = "text-medium";            // Space Grotesk Medium
inline constexpr const char* textBold = "text-bold";                // Space Grotesk Bold
inline constexpr const char* mono = "mono";                         // JetBrains Mono Regular
inline constexpr const char* monoMedium = "mono-medium";            // JetBrains Mono Medium
inline constexpr const char* fallbackRegular = "fallback-regular";  // IBM Plex Sans Regular
inline constexpr const char* fallbackMedium = "fallback-medium";    // IBM Plex Sans Medium

// A main face as documents name it that do not embed the fonts: a CSS font-family list
// (the face's family, the fallback's, a generic family) and the weight.
struct FaceName {
  const char* family;
  int weight;
};
FaceName faceName(const char* face);

// Registers the seven faces from the plug-in's constant data (NanoVG never frees or
// copies it) and their fallbacks, once per NanoVG context. A face NanoVG rejects
// stays unresolved and draws nothing; nothing is reported.
void loadFonts(NVGcontext* vg);

// Registers, in this context, system fonts for the characters of the text that the face
// and its embedded fallback lack, as further fallbacks of every face. The files are
// found and read the first time a text needs them and kept while the plug-in lives.
// Pure ASCII returns at once. Main thread only (drawing); never on the audio thread.
void coverText(NVGcontext* vg, const char* face, std::string_view utf8);

}  // namespace kit::ui::fonts
