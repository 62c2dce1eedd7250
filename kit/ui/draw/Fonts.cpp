#include "kit/ui/draw/Fonts.h"

#include "kit/assets/fonts/FontData.h"
#include "kit/param/Utf8.h"
#include "kit/ui/draw/SystemFonts.h"

#include <nanovg.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// A system font file read into memory; kept for the plug-in's lifetime because every
// NanoVG context that registered it draws straight from these bytes.
struct SystemFace {
  std::string path;
  int index = 0;
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  std::string name;  // its NanoVG name, "system-N"
};

struct Coverage {
  std::vector<stbtt_fontinfo> embedded;  // as faces[]
  std::deque<SystemFace> system;         // stable addresses: NanoVG holds the bytes
  // Per code point (and face): the system face that draws it, or none.
  std::unordered_map<uint64_t, int> known;
};

Coverage& coverage() {
  static Coverage c = [] {
    Coverage made;
    for (const Face& face : faces) {
      stbtt_fontinfo info{};
      stbtt_InitFont(&info, face.data, stbtt_GetFontOffsetForIndex(face.data, 0));
      made.embedded.push_back(info);
    }
    return made;
  }();
  return c;
}

int faceIndex(const char* name) {
  const std::string_view n = name ? name : "";
  for (size_t i = 0; i < std::size(faces); ++i)
    if (n == faces[i].name) return static_cast<int>(i);
  return -1;
}

bool embeddedHas(Coverage& c, int face, char32_t cp) {
  if (stbtt_FindGlyphIndex(&c.embedded[static_cast<size_t>(face)], static_cast<int>(cp)) != 0) return true;
  const int fallback = faceIndex(faces[face].fallback);
  return fallback >= 0 &&
         stbtt_FindGlyphIndex(&c.embedded[static_cast<size_t>(fallback)], static_cast<int>(cp)) != 0;
}

std::vector<unsigned char> readFile(const std::string& path) {
  std::vector<unsigned char> data;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return data;
  unsigned char chunk[16384];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0;)
    data.insert(data.end(), chunk, chunk + n);
  return data;
}

// The system face that holds cp, reading font files the first time they are needed;
// -1 when the system has none.
int systemFaceFor(Coverage& c, char32_t cp) {
  for (size_t i = 0; i < c.system.size(); ++i)
    if (stbtt_FindGlyphIndex(&c.system[i].info, static_cast<int>(cp)) != 0) return static_cast<int>(i);
  for (const SystemFontFile& file : systemFontsFor(cp)) {
    bool loaded = false;
    for (const SystemFace& face : c.system)
      loaded = loaded || (face.path == file.path && face.index == file.index);
    if (loaded) continue;
    // Files that lack the character are not kept: a later character reads them again.
    SystemFace face{file.path, file.index, readFile(file.path), {}, {}};
    const int offset = face.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.data.data(), file.index);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.data.data(), offset)) continue;
    if (stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp)) == 0) continue;
    face.name = "system-" + std::to_string(c.system.size());
    c.system.push_back(std::move(face));
    return static_cast<int>(c.system.size() - 1);
  }
  return -1;
}

void registerSystemFace(NVGcontext* vg, const SystemFace& face) {
  if (nvgFindFont(vg, face.name.c_str()) >= 0) return;
  // freeData 0: the bytes belong to the process-wide cache and outlive the context.
  const int id = nvgCreateFontMemAtIndex(vg, face.name.c_str(), const_cast<unsigned char*>(face.data.data()),
                                         static_cast<int>(face.data.size()), 0, face.index);
  if (id < 0) return;
  for (const Face& f : faces) nvgAddFallbackFont(vg, f.name, face.name.c_str());
}
}  // namespace

void coverText(NVGcontext* vg, const char* face, std::string_view utf8) {
  if (!vg) return;
  size_t i = 0;
  while (i < utf8.size() && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
  if (i == utf8.size()) return;
  const int f = faceIndex(face);
  if (f < 0) return;
  Coverage& c = coverage();
  while (i < utf8.size()) {
    char32_t cp = 0;
    const size_t n = utf8Character(utf8.substr(i), cp);
    i += n ? n : 1;
    if (n == 0 || cp < 0x80) continue;
    const uint64_t key = (static_cast<uint64_t>(f) << 32) | cp;
    auto it = c.known.find(key);
    if (it == c.known.end())
      it = c.known.emplace(key, embeddedHas(c, f, cp) ? -1 : systemFaceFor(c, cp)).first;
    if (it->second >= 0) registerSystemFace(vg, c.system[static_cast<size_t>(it->second)]);
  }
}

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
