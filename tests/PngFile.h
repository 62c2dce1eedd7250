#pragma once
// A PNG file decoded to RGBA (rows top-down) for tests that read back screenshots.
// Include in one file per test program: it holds the decoder's implementation.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kit::test {

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // 0xRRGGBBAA
  uint32_t at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4U;
    return (uint32_t{rgba[i]} << 24) | (uint32_t{rgba[i + 1]} << 16) | (uint32_t{rgba[i + 2]} << 8) |
           rgba[i + 3];
  }
  // 0xRRGGBB
  uint32_t rgb(int x, int y) const { return at(x, y) >> 8; }
  bool opaque() const {
    for (size_t i = 3; i < rgba.size(); i += 4)
      if (rgba[i] != 255) return false;
    return !rgba.empty();
  }
};

// An empty image when the file is missing or not a PNG.
inline Png loadPng(const std::filesystem::path& path) {
  Png png;
  int channels = 0;
  if (unsigned char* data = stbi_load(path.string().c_str(), &png.w, &png.h, &channels, 4)) {
    png.rgba.assign(data, data + static_cast<size_t>(png.w) * static_cast<size_t>(png.h) * 4U);
    stbi_image_free(data);
  }
  return png;
}

}  // namespace kit::test
