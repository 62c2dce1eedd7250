/*
 * Creates a GL context on a Pugl view for drawing and reads the result back as bytes. The
 * constructor goes through world, view, realize, enter and NanoVG in that order and returns at the
 * first Pugl step that fails, leaving ok_ false. The destructor undoes just the steps that were
 * reached, in reverse. readPixels produces the image layout that pixel indexes.
 */
#include "OffscreenGl.h"

#include "kit/ui/draw/GlLoader.h"
#include "kit/ui/draw/NanoVgGl.h"
#include "kit/ui/window/WindowPlatform.h"

#include "kit/ui/window/Pugl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

namespace {
PuglStatus ignoreEvents(PuglView*, const PuglEvent*) { return PUGL_SUCCESS; }
}  // namespace

OffscreenGl::OffscreenGl(int width, int height) {
  if (!haveDisplay()) return;
  // Xvfb answers each connection slowly and refuses some with EAGAIN while it is
  // busy: retry for up to about two seconds.
  for (int attempt = 0; attempt < 200 && !world_; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    world_ = puglNewWorld(PUGL_PROGRAM, PuglWorldFlags{});
  }
  if (!world_) return;
  view_ = puglNewView(world_);
  PuglView* view = view_;
  puglSetBackend(view, kit::ui::glBackend());
  puglSetEventFunc(view, ignoreEvents);
  puglSetSizeHint(view, PUGL_DEFAULT_SIZE, static_cast<PuglSpan>(width), static_cast<PuglSpan>(height));
  puglSetViewHint(view, PUGL_USE_COMPAT_PROFILE, PUGL_FALSE);
  puglSetViewHint(view, PUGL_CONTEXT_VERSION_MAJOR, 3);
  puglSetViewHint(view, PUGL_CONTEXT_VERSION_MINOR, 3);
  puglSetViewHint(view, PUGL_STENCIL_BITS, 8);
  puglSetViewHint(view, PUGL_DOUBLE_BUFFER, PUGL_TRUE);
  puglSetViewHint(view, PUGL_SWAP_INTERVAL, 0);
  if (puglRealize(view) != PUGL_SUCCESS) return;
  if (puglEnterContext(view) != PUGL_SUCCESS) return;
  // Set only once the context is entered: makeCurrent and the destructor rely on it to know that
  // there is a context to enter or leave.
  ok_ = true;
  pinGlDriverLibraries();
  vg_ = kit::ui::createVg();
}

OffscreenGl::~OffscreenGl() {
  if (ok_) {
    // NanoVG's GL objects need a current context to be deleted, so this comes before leaving it.
    kit::ui::deleteVg(vg_);
    puglLeaveContext(view_);
  }
  if (view_) puglFreeView(view_);
  if (world_) puglFreeWorld(world_);
}

void OffscreenGl::makeCurrent() {
  if (ok_) puglEnterContext(view_);
}

std::vector<uint8_t> OffscreenGl::readPixels(int width, int height) {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4U);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t stride = static_cast<size_t>(width) * 4U;
  // GL returns the bottom row first: with height 3, output row 0 is copied from row 2, and row 2
  // from row 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * stride),
                stride, topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride));
  return topDown;
}

uint32_t OffscreenGl::pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  // With width 64, the pixel at x 2, y 1 starts at byte (64 + 2) * 4 = 264. Red ends up in the top
  // byte, so opaque red reads 0xFF0000FF.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4U;
  return (uint32_t{rgba[at]} << 24) | (uint32_t{rgba[at + 1]} << 16) | (uint32_t{rgba[at + 2]} << 8) |
         uint32_t{rgba[at + 3]};
}
