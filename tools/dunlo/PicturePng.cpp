// The picture as PNG: its drawing through the NanoVG canvas, in the editor's faces, into
// a framebuffer on a GL context without a window.
#include <nanovg.h>

#include "kit/glyph/NanoVgCanvas.h"
#include "kit/shot/Png.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Framebuffer.h"
#include "tools/dunlo/AudioFile.h"
#include "tools/dunlo/HeadlessGl.h"
#include "tools/dunlo/PictureScene.h"

namespace kit::dunlo {

namespace {

void drawPng(NVGcontext* vg, const SpectrumPicture& picture, const PictureLayout& l) {
  nvgBeginFrame(vg, l.width, pictureLogicalHeight, l.scale);
  glyph::NanoVgCanvas canvas(vg);
  drawPicture(canvas, picture, l);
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
  drawPng(vg, picture, pictureLayout(picture.width, picture.height));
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
