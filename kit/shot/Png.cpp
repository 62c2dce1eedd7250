/*
 * Takes RGBA images from the GL framebuffer to PNG files, with two in-place alpha passes that fit
 * between the read and the write. Rows stay bottom-up in memory and are turned over only while
 * encoding.
 */
#include "kit/shot/Png.h"

#include "kit/ui/draw/GlFunctions.h"

#include <stb/stb_image_write.h>

#include <algorithm>

namespace kit::shot {

std::vector<uint8_t> readPixels(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4U, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

bool writePng(const char* path, int w, int h, const std::vector<uint8_t>& bottomUp) {
  if (!path || w <= 0 || h <= 0 || bottomUp.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4U)
    return false;
  // The flip is a global stb setting, so it is set before each write.
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path, w, h, 4, bottomUp.data(), w * 4) != 0;
}

void makeOpaque(std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

void unpremultiply(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    // 64 at alpha 128 becomes 127; 200 at alpha 100 would be 510, so it is capped.
    for (size_t c = i; c < i + 3; ++c) rgba[c] = static_cast<uint8_t>(std::min(255U, rgba[c] * 255U / a));
  }
}

}  // namespace kit::shot
