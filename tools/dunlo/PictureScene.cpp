#include "tools/dunlo/PictureScene.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/stage/FrequencyLines.h"
#include "kit/ui/draw/Palette.h"
#include "kit/ui/stage/SpectrumAxes.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "product/Dunlo.h"

namespace kit::dunlo {

namespace {

using glyph::Colour;
using glyph::Point;
using glyph::Rect;
using glyph::TextAlign;
using glyph::TextBaseline;
using Look = ui::SpectrumTrace::Look;

constexpr float textSize = pictureSmallestText;
constexpr float titleSize = 14.0F;
constexpr float monoAdvance = 0.6F;  // of the size (an em), for JetBrains Mono
constexpr float swatchWidth = 12.0F, swatchGap = 6.0F, itemGap = 18.0F;
constexpr float stageCornerRadius = 4.0F;  // as the editor's stage
constexpr float pictureGlow = 0.5F;        // the stage's "Soft" glow
constexpr float phoneBandAlpha = 0.09F;    // of the dim text colour, over the stage's black
constexpr float levelLineAlpha = 0.25F;    // of the grid colour: quieter than the frequency lines

// Hz along the bottom, more of them below 1 kHz where a bass tool works.
constexpr ui::SpectrumGridLine frequencyTicks[] = {
    {20.0, "20 Hz"},   {50.0, "50 Hz"},   {100.0, "100 Hz"}, {200.0, "200 Hz"},   {500.0, "500 Hz"},
    {1000.0, "1 kHz"}, {2000.0, "2 kHz"}, {5000.0, "5 kHz"}, {10000.0, "10 kHz"}, {20000.0, "20 kHz"}};
// A stage narrower than this (logical px) has no room for every label: decades only.
constexpr float narrowStage = 450.0F;
constexpr ui::SpectrumGridLine decadeTicks[] = {
    {20.0, "20 Hz"}, {100.0, "100 Hz"}, {1000.0, "1 kHz"}, {10000.0, "10 kHz"}};
constexpr int levelTicks[] = {0, -12, -24, -36, -48, -60, -72};  // dB

struct LegendEntry {
  const char* label;
  uint32_t rgb;
};

struct Curve {
  const std::vector<float>& points;
  uint32_t rgb;
  Look look;
  ui::SpectrumExtent extent;
};

std::array<Curve, 3> curves(const SpectrumPicture& p) {
  // What was added is drawn only where there is some: below the floor it does not exist.
  return {Curve{p.input, ui::palette::dimText, Look::backdrop, ui::SpectrumExtent::whole},
          Curve{p.output, ui::palette::brightText, Look::backdrop, ui::SpectrumExtent::whole},
          Curve{p.harmonics, qor::dunloTheme.accent, Look::front, ui::SpectrumExtent::aboveFloor}};
}

std::array<LegendEntry, 4> legend() {
  return {LegendEntry{"input", ui::palette::dimText}, LegendEntry{"output", ui::palette::brightText},
          LegendEntry{"harmonics added", qor::dunloTheme.accent},
          LegendEntry{"phone band", ui::palette::dimText}};
}

float monoWidth(std::string_view text, float size) {
  return static_cast<float>(text.size()) * monoAdvance * size;
}

void filledRect(glyph::Canvas& canvas, Rect r, Colour c) {
  glyph::Pen& pen = canvas.beginPath();
  pen.moveTo({r.x, r.y});
  pen.lineTo({r.x + r.w, r.y});
  pen.lineTo({r.x + r.w, r.y + r.h});
  pen.lineTo({r.x, r.y + r.h});
  pen.lineTo({r.x, r.y});  // closed, for an outline too
  canvas.fill(c);
}

void levelAxis(glyph::Canvas& canvas, Rect s) {
  const Colour line = Colour::rgb(ui::spectrumGridColour, levelLineAlpha);
  const Colour label = Colour::rgb(ui::spectrumGridLabel);
  for (const int db : levelTicks) {
    const float y = ui::yOfLevel(s, static_cast<float>(db));
    if (db != 0) {
      glyph::Pen& pen = canvas.beginPath();
      pen.moveTo({s.x, y});
      pen.lineTo({s.x + s.w, y});
      canvas.stroke(line, 1.0F);
    }
    canvas.text({s.x - 6.0F, db == 0 ? y + textSize / 2.0F : y}, std::to_string(db) + " dB",
                {"mono", textSize, TextAlign::right, TextBaseline::middle}, label);
  }
}

// Draws the legend right-aligned on its row; returns its left end.
float drawLegend(glyph::Canvas& canvas, const PictureLayout& l) {
  const auto entries = legend();
  float right = l.legendRight.x;
  for (size_t i = entries.size(); i-- > 0;) {
    const float labelWidth = monoWidth(entries[i].label, textSize);
    right -= labelWidth;
    canvas.text({right, l.legendRight.y}, entries[i].label, {"mono", textSize},
                Colour::rgb(ui::palette::dimText));
    right -= swatchGap + swatchWidth;
    if (i + 1 < entries.size()) {
      filledRect(canvas, {right, l.legendRight.y - 1.5F, swatchWidth, 3.0F}, Colour::rgb(entries[i].rgb));
    } else {
      // The band's swatch: its shade on the stage's black, outlined to stand off the page.
      const Rect r{right, l.legendRight.y - 6.0F, swatchWidth, 12.0F};
      filledRect(canvas, r, Colour::rgb(ui::palette::nearBlack));
      canvas.fill(Colour::rgb(entries[i].rgb, phoneBandAlpha));
      canvas.stroke(Colour::rgb(ui::spectrumGridLabel, 0.6F), 1.0F);
    }
    right -= itemGap;
  }
  return right + itemGap;
}

// The title, cut with "..." where it would run into the legend on its row (its width
// estimated generously: the SVG's reader may not have the face).
std::string fittedTitle(const std::string& title, float room) {
  constexpr float advance = 0.62F * titleSize;
  const auto fits = static_cast<size_t>(std::max(room, 0.0F) / advance);
  if (title.size() <= fits) return title;
  return fits > 3 ? title.substr(0, fits - 3) + "..." : std::string();
}

std::string footer(const SpectrumPicture& p) {
  std::string text = p.preset.empty() ? "" : "preset: " + p.preset + "; ";
  text += p.settings.empty() ? (p.preset.empty() ? "settings: the defaults" : "settings: as the preset")
                             : "settings: " + p.settings;
  return text;
}

}  // namespace

void drawPicture(glyph::Canvas& canvas, const SpectrumPicture& picture, const PictureLayout& l) {
  const Rect s = l.stage;
  filledRect(canvas, {0.0F, 0.0F, l.width, pictureLogicalHeight}, Colour::rgb(ui::palette::background));
  glyph::roundedRectPath(canvas.beginPath(), s, stageCornerRadius);
  canvas.fill(Colour::rgb(ui::palette::nearBlack));

  const float phoneLeft = ui::frequencyLinePixelX(ui::xOfFrequency(s, phoneBandLow));
  filledRect(canvas, {phoneLeft, s.y, ui::xOfFrequency(s, phoneBandHigh) - phoneLeft, s.h},
             Colour::rgb(ui::palette::dimText, phoneBandAlpha));
  levelAxis(canvas, s);
  ui::drawSpectrumGrid(canvas, s,
                       {s.w < narrowStage ? std::span<const ui::SpectrumGridLine>(decadeTicks)
                                          : std::span<const ui::SpectrumGridLine>(frequencyTicks),
                        textSize, ui::GridLabels::below});

  canvas.clip(s);
  for (const Curve& c : curves(picture))
    ui::drawSpectrum(canvas, s, c.points, Colour::rgb(c.rgb), c.look, pictureGlow, c.extent);
  canvas.unclip();

  // The lines and their labels over the curves; the labels on two rows, so that the
  // Frequency's and the Phone mark's never overlap.
  ui::drawFrequencyLine(canvas, s, ui::xOfFrequency(s, picture.frequency),
                        Colour::rgb(qor::dunloTheme.accent), false, false, "Bass " + picture.frequencyText,
                        textSize, 10.0F);
  ui::drawFrequencyLine(canvas, s, ui::xOfFrequency(s, phoneMarkHertz), Colour::rgb(ui::palette::dimText),
                        true, false, "Phone " + std::to_string(static_cast<int>(phoneMarkHertz)) + " Hz",
                        textSize, 10.0F + textSize * 1.6F);

  const float legendLeft = drawLegend(canvas, l);
  const float titleRoom =
      l.legendRight.y == l.title.y ? legendLeft - itemGap - l.title.x : l.width - 2 * l.title.x;
  canvas.text(l.title, fittedTitle(picture.title, titleRoom), {"text-medium", titleSize},
              Colour::rgb(ui::palette::brightText));
  canvas.text(l.settings, footer(picture), {"mono", textSize}, Colour::rgb(ui::palette::dimText));
  canvas.text(l.phoneBand, picture.phoneBand, {"mono", textSize}, Colour::rgb(ui::palette::brightText));
}

}  // namespace kit::dunlo
