#include "kit/ui/Fonts.h"

#include "kit/assets/fonts/FontData.h"

#include <nanovg.h>

#include <cstddef>
#include <string_view>

namespace kit::ui::fonts {
namespace {
struct Face {
  const char* name;
  const unsigned char* data;
  const std::size_t& size;
  const char* fallback;  // null for the fallback faces themselves
};

// In registration order: the fallbacks first, so the main faces can name them.
const Face faces[] = {
    {fallbackRegular, assets::IBMPlexSans_400Regular, assets::IBMPlexSans_400Regular_size, nullptr},
    {fallbackMedium, assets::IBMPlexSans_500Medium, assets::IBMPlexSans_500Medium_size, nullptr},
    {text, assets::SpaceGrotesk_400Regular, assets::SpaceGrotesk_400Regular_size, fallbackRegular},
    {textMedium, assets::SpaceGrotesk_500Medium, assets::SpaceGrotesk_500Medium_size, fallbackMedium},
    {textBold, assets::SpaceGrotesk_700Bold, assets::SpaceGrotesk_700Bold_size, fallbackMedium},
    {mono, assets::JetBrainsMono_400Regular, assets::JetBrainsMono_400Regular_size, fallbackRegular},
    {monoMedium, assets::JetBrainsMono_500Medium, assets::JetBrainsMono_500Medium_size, fallbackMedium},
};
}  // namespace

void loadFonts(NVGcontext* vg) {
  if (!vg) return;
  for (const Face& face : faces) {
    // freeData 0: the data is the plug-in's constant array, never written by fontstash.
    const int id = nvgCreateFontMem(vg, face.name, const_cast<unsigned char*>(face.data),
                                    static_cast<int>(face.size), 0);
    if (id >= 0 && face.fallback) nvgAddFallbackFont(vg, face.name, face.fallback);
  }
}

FaceName faceName(const char* face) {
  const std::string_view f = face ? face : "";
  const char* const sans = "'Space Grotesk', 'IBM Plex Sans', sans-serif";
  const char* const monospace = "'JetBrains Mono', 'IBM Plex Sans', monospace";
  if (f == mono) return {monospace, 400};
  if (f == monoMedium) return {monospace, 500};
  if (f == textMedium) return {sans, 500};
  if (f == textBold) return {sans, 700};
  return {sans, 400};
}

}  // namespace kit::ui::fonts
