/*
 * Checks the image files the capture code writes, from pixel conversion up to whole exports. Two
 * tests need no GL: one runs the alpha conversions on a byte array, the other compares SVG text.
 * The rest draw through the GlTest fixture's vg and target, write into a TempFolder where a file
 * is expected, and read it back with load() or readText(), so the checks cover encoding as well as
 * drawing. STB_IMAGE_STATIC gives this translation unit a private copy of the decoder, which
 * cannot clash with another at link time.
 */
#include "GlTest.h"
#include "LoudspeakerIcon.h"

#include "kit/glyph/SvgPen.h"
#include "kit/shot/Capture.h"
#include "kit/shot/IconExport.h"
#include "kit/shot/Png.h"
#include "tests/state/TempFolder.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
using kit::test::TempFolder;
constexpr auto& icon = kit::test::loudspeakerIcon;
constexpr kit::Theme productTheme{"product", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110};

// A decoded PNG, rows top-down, RGBA.
struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The result is 0xRRGGBBAA: & 0xFF gives the alpha, and >> 8 leaves 0xRRGGBB, the form the theme
  // colours use.
  uint32_t at(int x, int y) const { return OffscreenGl::pixel(rgba, w, x, y); }
};

Png load(const fs::path& path) {
  Png png;
  int channels = 0;
  // The final 4 makes stb return RGBA whatever the file holds. A missing file gives null, so width
  // and height stay 0 and the callers' size ASSERT stops the test before a pixel is read.
  unsigned char* data = stbi_load(path.string().c_str(), &png.w, &png.h, &channels, 4);
  if (data) {
    png.rgba.assign(data, data + static_cast<size_t>(png.w) * static_cast<size_t>(png.h) * 4U);
    stbi_image_free(data);
  }
  return png;
}

// Read in text mode: the SVG is written as text, so its line breaks are the
// platform's (CR LF on Windows) and read back as "\n".
std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

TEST(Png, UnpremultiplyRestoresStraightAlpha) {
  std::vector<uint8_t> rgba = {128, 64, 0, 128, 200, 0, 7, 100, 9, 9, 9, 0, 40, 50, 60, 255};
  // Each colour becomes colour * 255 / alpha, truncated and capped at 255: 64 at alpha 128 is
  // 127.5, stored as 127; 200 at alpha 100 is 510, stored as 255. Pixels with alpha 0 keep their
  // bytes, as there is nothing to divide by.
  kit::shot::unpremultiply(rgba);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 127, 0, 128, 255, 0, 17, 100, 9, 9, 9, 0, 40, 50, 60, 255}));
  kit::shot::makeOpaque(rgba);
  EXPECT_EQ(rgba[3], 255);
  EXPECT_EQ(rgba[11], 255);
}

TEST(IconSvg, IsTheDocumentByteForByte) {
  kit::glyph::SvgPen pen;
  kit::glyph::drawGlyph(icon, {32, 32, 192, 192}, pen);
  std::string want =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      "<g fill=\"none\" stroke=\"#edb793\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  // Widest first, because SVG paints later paths over earlier ones and the opaque core must end on
  // top. The widths fall by 3.6 per path, from 72.96 to the core's 15.36, which is 0.08 x 192.
  const char* widths[] = {"72.96", "69.36", "65.76", "62.16", "58.56", "54.96", "51.36", "47.76", "44.16",
                          "40.56", "36.96", "33.36", "29.76", "26.16", "22.56", "18.96", "15.36"};
  for (int i = 0; i < 17; ++i)
    want += std::string("<path stroke-width=\"") + widths[i] + "\" stroke-opacity=\"" +
            (i < 16 ? "0.050" : "1.000") + "\" d=\"" + pen.d() + "\"/>\n";
  want += "</g>\n</svg>\n";
  EXPECT_EQ(kit::shot::iconSvg(icon, productTheme), want);
}

using CaptureFiles = GlTest;

TEST_F(CaptureFiles, ScreenshotsAreTopDownAndOpaque) {
  TempFolder folder;
  const fs::path file = folder.path() / "shot.png";
  ASSERT_TRUE(target.ensure(vg, 40, 20));
  target.bind();
  // Transparent everywhere (as back-buffer alpha may be), a red block top-left.
  glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
  glClear(GL_COLOR_BUFFER_BIT);
  nvgBeginFrame(vg, 40, 20, 1.0F);
  nvgBeginPath(vg);
  nvgRect(vg, 0, 0, 10, 5);
  nvgFillColor(vg, nvgRGB(255, 0, 0));
  nvgFill(vg);
  nvgEndFrame(vg);
  // Has to come after nvgEndFrame, which issues the queued drawing, and before unbind, while the
  // target is still the bound framebuffer.
  kit::shot::captureWindow(file.string().c_str(), 40, 20);
  target.unbind();

  const Png png = load(file);
  ASSERT_EQ(png.w, 40);
  ASSERT_EQ(png.h, 20);
  EXPECT_EQ(png.at(0, 0), 0xFF0000FFU);
  // The block covers columns 0-9 and rows 0-4, so (9, 4) is its last pixel and (9, 5) lies just
  // below it.
  EXPECT_EQ(png.at(9, 4), 0xFF0000FFU);
  EXPECT_EQ(png.at(9, 5), 0x000000FFU);
  EXPECT_EQ(png.at(39, 19), 0x000000FFU);
}

TEST_F(CaptureFiles, UnwritablePathsAreIgnored) {
  ASSERT_TRUE(target.ensure(vg, 8, 8));
  target.bind();
  kit::shot::captureWindow("/nonexistent-folder/shot.png", 8, 8);
  target.unbind();
  EXPECT_FALSE(fs::exists("/nonexistent-folder/shot.png"));
}

TEST_F(CaptureFiles, IconExportWritesTheSvgAndLightAndDarkPngs) {
  TempFolder folder;
  const std::string stem = (folder.path() / "icon").string();
  kit::shot::exportIcon(vg, stem, icon, productTheme);

  EXPECT_EQ(readText(stem + ".svg"), kit::shot::iconSvg(icon, productTheme));
  const Png light = load(stem + ".png");
  const Png dark = load(stem + "-dark.png");
  ASSERT_EQ(light.w, 256);
  ASSERT_EQ(dark.h, 256);

  // Background: transparent in the light file, near black in the dark one.
  EXPECT_EQ(light.at(2, 2) & 0xFF, 0U);
  EXPECT_EQ(dark.at(2, 2), 0x050505FFU);
  // On the core stroke (the speaker's left edge at x = 32 + 0.08 x 192): the accent, opaque.
  EXPECT_TRUE(near(light.at(47, 128) >> 8, productTheme.accent, 2)) << std::hex << light.at(47, 128);
  EXPECT_EQ(light.at(47, 128) & 0xFF, 255U);
  // In the glow only, straight alpha keeps the accent's hue at a low opacity.
  const uint32_t glow = light.at(47 - 30, 128);
  // Going by the SVG's widths, four glow strokes reach this pixel, about 30 units from the edge: 1
  // - 0.95^4 is about 0.19, or an alpha near 47.
  EXPECT_GT(glow & 0xFF, 0U);
  EXPECT_LT(glow & 0xFF, 128U);
  // The tolerance is wider than on the core because dividing by a small alpha magnifies rounding:
  // at alpha 47, one premultiplied step is over 5 steps of straight colour.
  EXPECT_TRUE(near(glow >> 8, productTheme.accent, 12)) << std::hex << glow;
}

TEST_F(CaptureFiles, EmptyIconWritesNothing) {
  TempFolder folder;
  const std::string stem = (folder.path() / "icon").string();
  kit::shot::exportIcon(vg, stem, {}, productTheme);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(CaptureFiles, LogoIsExportedOncePerWindowWhenAsked) {
  TempFolder folder;
  const std::string stem = (folder.path() / "logo").string();
  setenv("KIT_SHOT_LOGO", stem.c_str(), 1);
  kit::shot::Capture capture;
  capture.exportLogoOnce(vg, icon, productTheme);
  EXPECT_TRUE(capture.logoExported());
  EXPECT_TRUE(fs::exists(stem + ".svg"));
  EXPECT_TRUE(fs::exists(stem + "-dark.png"));
  // With the SVG deleted, a second export would show itself by bringing the file back.
  fs::remove(stem + ".svg");
  capture.exportLogoOnce(vg, icon, productTheme);
  EXPECT_FALSE(fs::exists(stem + ".svg"));
  unsetenv("KIT_SHOT_LOGO");
}
