// The still pictures a live editor draws its moving widgets over: the product's whole
// editor drawn in one GL context as the window draws it, with and without them, and in
// the real editor window, what the pictures must let through (a value change, a hover,
// a zoom).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "OffscreenGl.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/draw/NanoVgGl.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"
#include "kit/ui/widgets/Header.h"
#include "product/Dunlo.h"
#include "tools/host/Host.h"

namespace kit::editortest {
namespace {

constexpr int width = 880;
constexpr int height = 600;

// A bass note with an overtone, as music leaves it in the histories.
void play(SignalHistory& h, uint32_t n, uint64_t& at) {
  std::vector<float> x(n);
  for (float& v : x) {
    const double t = static_cast<double>(at++) / 48000.0;
    v = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 55.0 * t) +
                           0.2 * std::sin(2.0 * std::numbers::pi * 330.0 * t));
  }
  h.write(x.data(), n);
}

// The product's view in an offscreen GL context, drawn with the window's steps.
class StillPictures : public ::testing::Test {
protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "no X server: DISPLAY is not set";
    gl = std::make_unique<OffscreenGl>(64, 64);
    ASSERT_TRUE(gl->ok() && gl->vg()) << "no GL 3.3 core context on DISPLAY";
    ui::fonts::loadFonts(gl->vg());
    plugin = std::make_unique<qor::Dunlo>(host.clapHost());
    plugin->glow = 1.0F;
    view.reset(width, height);
    view.add(std::make_unique<ui::Header>(*plugin, view, ui::Rect{0, 0, width, 48}));
    plugin->buildView(view);
  }
  void TearDown() override {
    if (!gl) return;
    gl->makeCurrent();
    view.releaseFramebuffers();
    target.release();
  }
  // Music since the last frame, then one frame of dt seconds at a zoom, read back.
  std::vector<uint8_t> frame(float zoom, double dt, uint32_t samples) {
    if (samples > 0) {
      play(plugin->inputHistory, samples, inAt);
      play(plugin->harmonicsHistory, samples, outAt);
      plugin->inputPeak = 0.5F;
      plugin->outputPeak = 0.6F;
    }
    NVGcontext* vg = gl->vg();
    ui::setCurrentTheme(plugin->theme);
    view.renderOffscreen(vg, zoom, dt);
    w = static_cast<int>(std::lround(width * zoom));
    h = static_cast<int>(std::lround(height * zoom));
    EXPECT_TRUE(target.ensure(vg, w, h));
    target.bind();
    const std::array<float, 4> c = ui::View::backgroundColour();
    glClearColor(c[0], c[1], c[2], c[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (copy) view.copyStill();
    nvgBeginFrame(vg, width, height, zoom);
    view.draw(vg, dt);
    nvgEndFrame(vg);
    std::vector<uint8_t> rgba = OffscreenGl::readPixels(w, h);
    target.unbind();
    return rgba;
  }
  // Pixels of two frames whose channels differ by more than tolerance.
  int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) const {
    int count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + c;
          if (std::abs(int{a[i]} - int{b[i]}) > tolerance) {
            ++count;
            break;
          }
        }
    return count;
  }

  std::unique_ptr<OffscreenGl> gl;
  host::Host host;
  std::unique_ptr<qor::Dunlo> plugin;
  ui::View view;
  ui::Framebuffer target;
  bool copy = true;  // the whole picture copied into the target, as the window does
  uint64_t inAt = 0, outAt = 0;
  int w = 0, h = 0;
};

TEST_F(StillPictures, ALiveFrameOverThePicturesMatchesOneDrawnWhole) {
  // Also where GL could not copy: the picture is drawn as an image then.
  const struct {
    float zoom;
    bool copy;
  } cases[] = {{1.0F, true}, {1.5F, true}, {2.0F, true}, {1.0F, false}};
  for (const auto [zoom, copied] : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom << (copied ? ", copied" : ", as an image"));
    copy = copied;
    view.stillChanged();
    frame(zoom, 1.0 / 60.0, 24000);
    frame(zoom, 1.0 / 60.0, 800);  // the pictures are made
    // The same moment twice: no time passes and no sample arrives.
    const std::vector<uint8_t> cached = frame(zoom, 0.0, 0);
    ASSERT_TRUE(view.drewFromStill());
    view.setStillPictures(false);
    const std::vector<uint8_t> whole = frame(zoom, 0.0, 0);
    view.setStillPictures(true);
    ASSERT_FALSE(view.drewFromStill());
    EXPECT_EQ(differing(cached, whole, 2), 0);
    // Frames at all: the stage shows the music.
    EXPECT_GT(differing(cached, frame(zoom, 1.0 / 60.0, 4800), 8), 100);
  }
}

TEST_F(StillPictures, AnyChangeDrawsWholeAndTheNextFrameMakesNewPictures) {
  frame(1.0F, 1.0 / 60.0, 24000);
  frame(1.0F, 1.0 / 60.0, 800);
  frame(1.0F, 1.0 / 60.0, 800);
  ASSERT_TRUE(view.drewFromStill());
  // A still widget's look changed (the window says so for a parameter): the next frame
  // shows it, drawn whole, and the one after is drawn over new pictures that show it.
  plugin->setParam(qor::amount, 0.9);
  view.stillChanged();
  frame(1.0F, 1.0 / 60.0, 800);
  EXPECT_FALSE(view.drewFromStill());
  const std::vector<uint8_t> fresh = frame(1.0F, 0.0, 0);
  EXPECT_TRUE(view.drewFromStill());
  view.setStillPictures(false);
  EXPECT_EQ(differing(fresh, frame(1.0F, 0.0, 0), 2), 0);
  view.setStillPictures(true);
  // The view's own input needs no word: a hover.
  frame(1.0F, 1.0 / 60.0, 800);
  frame(1.0F, 1.0 / 60.0, 800);
  ASSERT_TRUE(view.drewFromStill());
  view.mouseMove({100.0F, 500.0F}, false);
  frame(1.0F, 1.0 / 60.0, 800);
  EXPECT_FALSE(view.drewFromStill());
  // A new zoom makes pictures of its own size.
  frame(1.0F, 1.0 / 60.0, 800);
  ASSERT_TRUE(view.drewFromStill());
  frame(2.0F, 1.0 / 60.0, 800);
  EXPECT_FALSE(view.drewFromStill());
}

}  // namespace
}  // namespace kit::editortest
