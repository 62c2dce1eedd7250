/*
 * Exercises a kit::ui::Framebuffer on a real GL context: creation, reuse at an unchanged size,
 * replacement at a new one, release, refused sizes and the pool kept by View. Pixel checks follow
 * one path: ensure makes the target, fillRed binds it and draws, OffscreenGl::readPixels reads
 * while it is still bound, and exact colours are compared. Unbinding therefore comes after the
 * read.
 */
#include "GlTest.h"

#include "kit/ui/draw/Framebuffer.h"
#include "kit/ui/draw/GlLoader.h"
#include "kit/ui/draw/NanoVgGl.h"
#include "kit/ui/view/View.h"

using kit::ui::Framebuffer;

namespace {
// Packed as 0xRRGGBBAA, so the low byte is alpha: 0x000000FF is black at full opacity, not blue.
constexpr uint32_t opaqueBlack = 0x000000FF;
constexpr uint32_t opaqueRed = 0xFF0000FF;

// Fills the rectangle (x, y, w, h) of a w x h NanoVG frame in opaque red.
void fillRed(NVGcontext* vg, Framebuffer& fb, float x, float y, float w, float h) {
  fb.bind();
  nvgBeginFrame(vg, static_cast<float>(fb.width()), static_cast<float>(fb.height()), 1.0F);
  nvgBeginPath(vg);
  nvgRect(vg, x, y, w, h);
  nvgFillColor(vg, nvgRGB(255, 0, 0));
  nvgFill(vg);
  // NanoVG queues the fill and sends it to GL here; the target stays bound on return so the caller
  // can read it back.
  nvgEndFrame(vg);
}

bool allPixels(const std::vector<uint8_t>& rgba, int w, int h, uint32_t colour) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (OffscreenGl::pixel(rgba, w, x, y) != colour) return false;
  return true;
}
}  // namespace

using FramebufferGl = GlTest;

TEST_F(FramebufferGl, NewHandleStartsOpaqueBlackAndTakesDrawing) {
  Framebuffer fb;
  EXPECT_EQ(fb.image(), 0);
  ASSERT_TRUE(fb.ensure(vg, 40, 30));
  EXPECT_NE(fb.image(), 0);
  EXPECT_EQ(fb.width(), 40);
  EXPECT_EQ(fb.height(), 30);
  fb.bind();
  EXPECT_TRUE(allPixels(OffscreenGl::readPixels(40, 30), 40, 30, opaqueBlack));

  // Rows come back top-down: the top-left 10 x 5 is red, the rest stays black.
  fillRed(vg, fb, 0, 0, 10, 5);
  const auto rgba = OffscreenGl::readPixels(40, 30);
  EXPECT_EQ(OffscreenGl::pixel(rgba, 40, 2, 2), opaqueRed);
  // The rectangle covers columns 0 to 9 and rows 0 to 4, so (9, 4) is its last pixel, while (10,
  // 4) and (2, 5) are the first ones outside.
  EXPECT_EQ(OffscreenGl::pixel(rgba, 40, 9, 4), opaqueRed);
  EXPECT_EQ(OffscreenGl::pixel(rgba, 40, 10, 4), opaqueBlack);
  EXPECT_EQ(OffscreenGl::pixel(rgba, 40, 2, 5), opaqueBlack);
  EXPECT_EQ(OffscreenGl::pixel(rgba, 40, 39, 29), opaqueBlack);
  fb.unbind();
  fb.release();
}

TEST_F(FramebufferGl, SameSizeKeepsTheHandleAndANewSizeStartsBlack) {
  Framebuffer fb;
  ASSERT_TRUE(fb.ensure(vg, 16, 16));
  fillRed(vg, fb, 0, 0, 16, 16);
  fb.unbind();
  const int image = fb.image();

  // The red fill is the witness: a handle remade at this size would come back black.
  ASSERT_TRUE(fb.ensure(vg, 16, 16));
  EXPECT_EQ(fb.image(), image);
  fb.bind();
  EXPECT_TRUE(allPixels(OffscreenGl::readPixels(16, 16), 16, 16, opaqueRed)) << "same size must not clear";

  ASSERT_TRUE(fb.ensure(vg, 24, 8));
  EXPECT_EQ(fb.width(), 24);
  EXPECT_EQ(fb.height(), 8);
  fb.bind();
  EXPECT_TRUE(allPixels(OffscreenGl::readPixels(24, 8), 24, 8, opaqueBlack));
  fb.unbind();
  fb.release();
}

// After a release the size alone does not show that a target is usable; image() and valid() do.
TEST_F(FramebufferGl, ReleasedRecordHasNoImageButKeepsItsSize) {
  Framebuffer fb;
  ASSERT_TRUE(fb.ensure(vg, 12, 10));
  fb.release();
  EXPECT_EQ(fb.image(), 0);
  EXPECT_FALSE(fb.valid());
  EXPECT_EQ(fb.width(), 12);
  EXPECT_EQ(fb.height(), 10);
  // The same size after a release makes a new handle.
  ASSERT_TRUE(fb.ensure(vg, 12, 10));
  EXPECT_NE(fb.image(), 0);
  fb.release();
}

TEST_F(FramebufferGl, ImpossibleSizesFailWithoutAHandle) {
  Framebuffer fb;
  EXPECT_FALSE(fb.ensure(vg, 0, 10));
  EXPECT_FALSE(fb.ensure(vg, 10, -1));
  EXPECT_FALSE(fb.ensure(nullptr, 10, 10));
  EXPECT_EQ(fb.image(), 0);
}

TEST_F(FramebufferGl, ContextsShareLoadedPointersAndOutliveEachOther) {
  {
    OffscreenGl other;
    ASSERT_TRUE(other.ok());
    ASSERT_NE(other.vg(), nullptr);
  }
  // GL calls go to the current context, so the shared one is selected again once the other is
  // gone.
  gl->makeCurrent();
  Framebuffer fb;
  ASSERT_TRUE(fb.ensure(vg, 8, 8));
  fillRed(vg, fb, 0, 0, 8, 8);
  EXPECT_TRUE(allPixels(OffscreenGl::readPixels(8, 8), 8, 8, opaqueRed));
  fb.unbind();
  fb.release();
}

TEST_F(FramebufferGl, ViewPoolHandsTheSameTargetsOutAfterAReset) {
  kit::ui::View view;
  view.reset(200, 100);
  Framebuffer& first = view.framebuffer();
  Framebuffer& second = view.framebuffer();
  ASSERT_NE(&first, &second);
  ASSERT_TRUE(first.ensure(vg, 32, 16));
  ASSERT_TRUE(second.ensure(vg, 8, 8));
  const int images[] = {first.image(), second.image()};

  // A rebuild after a resize: the same records, in order, still holding their GL objects.
  view.reset(300, 120);
  Framebuffer& again = view.framebuffer();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(&view.framebuffer(), &second);
  EXPECT_TRUE(again.ensure(vg, 32, 16));
  EXPECT_EQ(again.image(), images[0]) << "the same size must reuse the GL objects";
  EXPECT_EQ(second.image(), images[1]);

  // Unrealize: the GL objects go, the records stay for the next context.
  view.releaseFramebuffers();
  EXPECT_EQ(first.image(), 0);
  EXPECT_EQ(second.image(), 0);
  view.reset(300, 120);
  // The address still matches although image() is 0: releasing the GL objects does not drop the
  // record from the pool.
  EXPECT_EQ(&view.framebuffer(), &first);
}
