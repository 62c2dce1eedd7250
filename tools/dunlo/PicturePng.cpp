// The picture as PNG: the editor's own NanoVG drawing (stage, traces, grid, lines, text)
// into a framebuffer on a GL context without a window.
#include <nanovg.h>

#include "kit/shot/Png.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Fonts.h"
#include "kit/ui/Framebuffer.h"
#include "kit/ui/FrequencyLines.h"
#include "kit/ui/Palette.h"
#include "kit/ui/SpectrumAxes.h"
#include "tools/dunlo/AudioFile.h"
#include "tools/dunlo/HeadlessGl.h"
#include "tools/dunlo/PictureScene.h"

namespace kit::dunlo {

namespace {

void drawPicture(NVGcontext* vg, const SpectrumPicture& picture, const PictureLayout& l) {
  const glyph::Rect s = l.stage;
  nvgBeginFrame(vg, l.width, pictureLogicalHeight, l.scale);
  nvgBeginPath(vg);
  nvgRect(vg, 0.0F, 0.0F, l.width, pictureLogicalHeight);
  nvgFillColor(vg, ui::colour(ui::palette::background));
  nvgFill(vg);
  ui::roundedRect(vg, s, stageCornerRadius);
  nvgFillColor(vg, ui::colour(ui::palette::nearBlack));
  nvgFill(vg);
  // As the stage draws its traces: clipped to it and added up.
  nvgSave(vg);
  nvgScissor(vg, s.x, s.y, s.w, s.h);
  nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE);
  ui::drawSpectrumGrid(vg, s);
  for (const PictureCurve& c : pictureCurves(picture))
    ui::drawSpectrum(vg, s, c.points, ui::colour(c.rgb), c.look, pictureGlow);
  nvgRestore(vg);
  for (const PictureLine& line : pictureLines(picture))
    ui::drawFrequencyLine(vg, s, ui::xOfFrequency(s, line.hertz), ui::colour(line.rgb), line.mark, false,
                          line.label);
  for (const LegendSwatch& swatch : legendSwatches(picture, l)) {
    nvgBeginPath(vg);
    nvgRect(vg, swatch.r.x, swatch.r.y, swatch.r.w, swatch.r.h);
    nvgFillColor(vg, ui::colour(swatch.rgb));
    nvgFill(vg);
  }
  for (const PictureText& t : pictureTexts(picture, l))
    ui::drawText(vg, t.at.x, t.at.y, t.text, t.face, t.size, ui::colour(t.rgb),
                 (t.align == Align::left ? NVG_ALIGN_LEFT : NVG_ALIGN_RIGHT) | NVG_ALIGN_MIDDLE);
  nvgEndFrame(vg);
}

}  // namespace

PictureStatus writePicturePng(const SpectrumPicture& picture, const std::filesystem::path& path,
                              std::string& error) {
  const auto gl = HeadlessGl::create(error);
  if (!gl) {
    error = "cannot draw " + path.string() + ": " + error;
    return PictureStatus::noGl;
  }
  NVGcontext* vg = gl->vg();
  ui::fonts::loadFonts(vg);
  ui::Framebuffer target;
  if (!target.ensure(vg, picture.width, picture.height)) {
    error = "cannot draw " + path.string() + ": no framebuffer of " + std::to_string(picture.width) + " x " +
            std::to_string(picture.height);
    return PictureStatus::noGl;
  }
  target.bind();
  drawPicture(vg, picture, pictureLayout(picture.width, picture.height));
  std::vector<uint8_t> pixels = shot::readPixels(picture.width, picture.height);
  target.unbind();
  target.release();
  shot::makeOpaque(pixels);
  TemporaryFile file(path);
  if (!shot::writePng(file.path().c_str(), picture.width, picture.height, pixels)) {
    error = "cannot write " + path.string();
    return PictureStatus::failed;
  }
  return file.commit(error) ? PictureStatus::written : PictureStatus::failed;
}

}  // namespace kit::dunlo
