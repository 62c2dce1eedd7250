#pragma once

// What a SpectrumPicture shows, in logical units, for its two writers (SVG and PNG): the
// curves in paint order, the lines over the stage and the texts with their faces.

#include <array>
#include <string>
#include <vector>

#include "kit/ui/SpectrumTrace.h"
#include "tools/dunlo/SpectrumPicture.h"

namespace kit::dunlo {

struct PictureCurve {
  const std::vector<float>& points;
  uint32_t rgb;
  ui::SpectrumTrace::Look look;
  const char* label;  // in the legend
};

struct PictureLine {
  double hertz;
  uint32_t rgb;
  bool mark;  // a mark has no tab
  std::string label;
};

enum class Align { left, right };

struct PictureText {
  glyph::Point at;  // the left or right end, the middle of the line
  std::string text;
  const char* face;
  float size;
  uint32_t rgb;
  Align align;
};

struct LegendSwatch {
  glyph::Rect r;
  uint32_t rgb;
};

inline constexpr float stageCornerRadius = 4.0F;  // as the editor's stage
inline constexpr float pictureGlow = 0.5F;        // the stage's "Soft" glow

std::array<PictureCurve, 3> pictureCurves(const SpectrumPicture& picture);
std::array<PictureLine, 2> pictureLines(const SpectrumPicture& picture);
// The title, the legend, the dB labels and the settings line.
std::vector<PictureText> pictureTexts(const SpectrumPicture& picture, const PictureLayout& layout);
std::array<LegendSwatch, 3> legendSwatches(const SpectrumPicture& picture, const PictureLayout& layout);

}  // namespace kit::dunlo
