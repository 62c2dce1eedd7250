#pragma once
// PNG files from GL pixel reads (rows bottom-up, RGBA, 8 bits per channel).
#include <cstdint>
#include <vector>

namespace kit::shot {

// RGBA pixels of the bound framebuffer's rectangle (0, 0, w, h), rows bottom-up.
// Needs a current GL context.
std::vector<uint8_t> readPixels(int w, int h);
// Writes the pixels flipped to top-down rows; false when the file cannot be written.
bool writePng(const char* path, int w, int h, const std::vector<uint8_t>& bottomUp);
// Every alpha set to 255: the window's back-buffer alpha carries nothing.
void makeOpaque(std::vector<uint8_t>& rgba);
// Premultiplied to straight alpha: each channel c of a pixel with alpha a (0 < a < 255)
// becomes min(255, c x 255 / a).
void unpremultiply(std::vector<uint8_t>& rgba);

}  // namespace kit::shot
