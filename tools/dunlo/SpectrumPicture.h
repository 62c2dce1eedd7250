#pragma once

// The picture dunlo render --plot makes of a render: the spectra of the input, of the
// output and of the harmonics added, on the editor's stage with the Frequency line, the
// "Phone" mark and the phone band shaded, axes in Hz and dB, a legend, and the preset and
// settings in one line. One layout in logical units (450 high, as wide as the picture's
// proportions make it), drawn by one function through the editor's canvas: NanoVG for
// PNG, SVG for SVG.

#include <filesystem>
#include <string>
#include <vector>

#include "kit/glyph/Geometry.h"

namespace kit::dunlo {

struct SpectrumPicture {
  int width = 1600, height = 900;               // pixels
  std::string title;                            // the input's name
  std::vector<float> input, output, harmonics;  // dB per axis point
  double frequency = 100.0;                     // Hz, the Frequency line
  std::string frequencyText;                    // its value as the plug-in writes it
  std::string settings;                         // "key=value, ..." of what differs from the defaults
  std::string preset;                           // the preset's name when one was loaded
  std::string phoneBand;                        // the render's phone-band figures, as it printed them
};

inline constexpr float pictureLogicalHeight = 450.0F;
inline constexpr double phoneMarkHertz = 200.0;  // where the editor puts the "Phone" mark
// The band a phone plays, as the Small Speaker filter passes it (high-pass at 200 Hz,
// low-pass at 8 kHz): shaded on the stage.
inline constexpr double phoneBandLow = phoneMarkHertz, phoneBandHigh = 8000.0;
inline constexpr float pictureSmallestText = 11.0F;  // px at 450 logical px high

struct PictureLayout {
  float scale;        // pixels per logical unit
  float width;        // logical
  glyph::Rect stage;  // dB labels left of it, Hz labels under it
  // Text anchors: the left or right end and the middle of the line.
  glyph::Point title, legendRight, phoneBand, settings;
};

inline PictureLayout pictureLayout(int width, int height) {
  PictureLayout l{};
  l.scale = static_cast<float>(height) / pictureLogicalHeight;
  l.width = static_cast<float>(width) / l.scale;
  // Narrower than 16:9, the legend takes a row of its own under the title.
  const float top = l.width < 760.0F ? 56.0F : 38.0F;
  l.stage = {62.0F, top, l.width - 62.0F - 20.0F, pictureLogicalHeight - top - 72.0F};
  l.title = {20.0F, 19.0F};
  l.legendRight = {l.width - 20.0F, top - 19.0F};
  l.phoneBand = {20.0F, pictureLogicalHeight - 34.0F};
  l.settings = {20.0F, pictureLogicalHeight - 16.0F};
  return l;
}

// The picture as an SVG document; numbers are written the same under every locale.
std::string pictureSvg(const SpectrumPicture& picture);

enum class PictureStatus { written, noGl, failed };
// Writes the picture as SVG or PNG by path's extension (".svg", else PNG), through a
// temporary file; one line in error when it fails (PictureFile.cpp; PicturesOff.cpp in a
// build without the editor's drawing code).
// False in a build without the drawing code, where --demo then makes no picture.
bool picturesBuilt();
PictureStatus writeSpectrumPicture(const SpectrumPicture& picture, const std::filesystem::path& path,
                                   std::string& error);
// Draws the picture with NanoVG on a GL context without a window and writes it as a PNG
// to path; one line in error when there is no GL or the file cannot be written.
PictureStatus writePicturePng(const SpectrumPicture& picture, const std::filesystem::path& path,
                              std::string& error);

}  // namespace kit::dunlo
