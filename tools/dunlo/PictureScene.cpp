#include "tools/dunlo/PictureScene.h"

#include "kit/ui/Fonts.h"
#include "kit/ui/Palette.h"
#include "kit/ui/SpectrumAxes.h"
#include "product/Dunlo.h"

namespace kit::dunlo {

namespace {
constexpr float legendSize = 10.0F;
constexpr float monoAdvance = 0.6F;  // of the size (an em), for JetBrains Mono
constexpr float swatchWidth = 12.0F, swatchGap = 6.0F, itemGap = 18.0F;

float legendTextWidth(const char* text) {
  return static_cast<float>(std::string_view(text).size()) * monoAdvance * legendSize;
}
}  // namespace

std::array<PictureCurve, 3> pictureCurves(const SpectrumPicture& p) {
  using Look = ui::SpectrumTrace::Look;
  return {PictureCurve{p.input, ui::palette::dimText, Look::backdrop, "input"},
          PictureCurve{p.output, ui::palette::brightText, Look::backdrop, "output"},
          PictureCurve{p.harmonics, qor::dunloTheme.accent, Look::front, "harmonics added"}};
}

std::array<PictureLine, 2> pictureLines(const SpectrumPicture& p) {
  return {PictureLine{p.frequency, qor::dunloTheme.accent, false, "Bass " + p.frequencyText},
          PictureLine{phoneMarkHertz, ui::palette::dimText, true, "Phone"}};
}

std::array<LegendSwatch, 3> legendSwatches(const SpectrumPicture& p, const PictureLayout& l) {
  std::array<LegendSwatch, 3> swatches{};
  float right = l.legendRight.x;
  const auto curves = pictureCurves(p);
  for (size_t i = curves.size(); i-- > 0;) {
    right -= legendTextWidth(curves[i].label) + swatchGap + swatchWidth;
    swatches[i] = {{right, l.legendRight.y - 1.5F, swatchWidth, 3.0F}, curves[i].rgb};
    right -= itemGap;
  }
  return swatches;
}

std::vector<PictureText> pictureTexts(const SpectrumPicture& p, const PictureLayout& l) {
  std::vector<PictureText> texts;
  texts.push_back({l.title, p.title, ui::fonts::textMedium, 13.0F, ui::palette::brightText, Align::left});
  const auto curves = pictureCurves(p);
  const auto swatches = legendSwatches(p, l);
  for (size_t i = 0; i < curves.size(); ++i)
    texts.push_back({{swatches[i].r.x + swatchWidth + swatchGap, l.legendRight.y},
                     curves[i].label,
                     ui::fonts::mono,
                     legendSize,
                     ui::palette::dimText,
                     Align::left});
  // dB at the left edge of the stage, clear of the grid labels at the bottom.
  for (const int db : {0, -24, -48, -72}) {
    const float y = ui::yOfLevel(l.stage, static_cast<float>(db)) + (db == 0 ? 6.0F : 0.0F);
    texts.push_back({{l.stage.x + 4.0F, y},
                     db == 0 ? "0 dB" : std::to_string(db),
                     ui::fonts::mono,
                     ui::spectrumGridLabelSize,
                     ui::spectrumGridLabel,
                     Align::left});
  }
  texts.push_back({l.settings, p.settings.empty() ? "settings: the defaults" : "settings: " + p.settings,
                   ui::fonts::mono, legendSize, ui::palette::dimText, Align::left});
  return texts;
}

}  // namespace kit::dunlo
