#pragma once
// Screenshots of the capture tool read back for pixel probes: the KIT_SHOT variables a
// test clears around itself, and PNG files decoded to RGBA.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

inline const char* const shotVariables[] = {
    "KIT_SHOT",      "KIT_SHOT_FRAMES",  "KIT_SHOT_LOGO",    "KIT_SHOT_MENU",   "KIT_SHOT_HELP",
    "KIT_SHOT_EDIT", "KIT_SHOT_BROWSER", "KIT_SHOT_RESIZED", "KIT_SHOT_LAYOUT", "KIT_SHOT_DROP"};

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // 0xRRGGBBAA
  uint32_t at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4U;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
           rgba[i + 3];
  }
  bool opaque() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
      if (rgba[i] != 255) return false;
    return !rgba.empty();
  }
};

inline Png load(const std::filesystem::path& path) {
  Png png;
  int channels = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &png.w, &png.h, &channels, 4)) {
    png.rgba.assign(data, data + static_cast<size_t>(png.w) * static_cast<size_t>(png.h) * 4U);
    stbi_image_free(data);
  }
  return png;
}

inline void unsetShotVariables() {
  for (const char* name : shotVariables) unsetenv(name);
}
