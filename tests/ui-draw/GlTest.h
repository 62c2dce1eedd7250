#pragma once
// Fixture for tests that draw: a current GL 3.3 context with a NanoVG context and the
// embedded fonts, and a helper that draws one NanoVG frame into a Framebuffer and
// reads it back.
#include "OffscreenGl.h"

#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/draw/NanoVgGl.h"

#include <nanovg.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// An RGBA image read back from GL, rows top-down.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // 0xRRGGBBAA
  uint32_t at(int x, int y) const { return OffscreenGl::pixel(rgba, width, x, y); }
  uint32_t rgb(int x, int y) const { return at(x, y) >> 8; }
  // True when the pixel differs from the background it was cleared to.
  bool inked(int x, int y, uint32_t background) const { return at(x, y) != background; }
};

// Channels of two 0xRRGGBB colours differ by at most tolerance.
inline bool near(uint32_t a, uint32_t b, int tolerance = 1) {
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>((a >> shift) & 0xFFU) - static_cast<int>((b >> shift) & 0xFFU);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

class GlTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no X server: DISPLAY is not set";
    // One context for the whole run: X connections are slow to set up under Xvfb.
    static OffscreenGl* const shared = [] {
      auto* context = new OffscreenGl();  // lives until the process exits
      if (context->vg()) kit::ui::fonts::loadFonts(context->vg());
      return context;
    }();
    gl = shared;
    ASSERT_TRUE(gl->ok()) << "no GL 3.3 core context on DISPLAY";
    ASSERT_NE(gl->vg(), nullptr) << "createVg failed";
    gl->makeCurrent();
    vg = gl->vg();
  }

  void TearDown() override { target.release(); }

  // Draws one frame of w x h (pixel ratio 1) on opaque black and reads it back.
  Image render(int w, int h, const std::function<void(NVGcontext*)>& draw) {
    EXPECT_TRUE(target.ensure(vg, w, h));
    target.bind();
    glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    nvgBeginFrame(vg, static_cast<float>(w), static_cast<float>(h), 1.0F);
    draw(vg);
    nvgEndFrame(vg);
    Image image{w, h, OffscreenGl::readPixels(w, h)};
    target.unbind();
    return image;
  }

  OffscreenGl* gl = nullptr;
  NVGcontext* vg = nullptr;
  kit::ui::Framebuffer target;
};
