#include "kit/ui/Fonts.h"

#include "kit/assets/fonts/FontData.h"

#include <nanovg.h>

#include <cstddef>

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

}  // namespace kit::ui::fonts
