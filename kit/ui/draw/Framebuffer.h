#pragma once
// An off-screen drawing target: a NanoVG GL framebuffer (colour texture registered
// as a NanoVG image, framebuffer object, stencil renderbuffer). Main thread only;
// every operation that touches GL needs the owning window's context current, and
// the owner must release the handle while that context is still current (the
// destructor cannot: it may run without a context).
#include <cstdint>

struct NVGcontext;
struct NVGLUframebuffer;

namespace kit::ui {

class Framebuffer {
public:
  Framebuffer() = default;
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
  Framebuffer(Framebuffer&& other) noexcept;
  Framebuffer& operator=(Framebuffer&& other) noexcept;
  ~Framebuffer() = default;

  // Makes the handle exist at w x h native pixels. The same size touches no GL; a
  // new handle starts cleared to opaque black. False (and no handle) on failure.
  bool ensure(NVGcontext* vg, int32_t w, int32_t h);
  // Renders into the handle (the default framebuffer without one) and sets the
  // viewport to the handle's size.
  void bind();
  // Binds the default framebuffer again; the viewport is left to the caller.
  void unbind();
  // Copies the colour pixel for pixel into the framebuffer bound for drawing, with its
  // bottom-left corner at (x, y) of that target (GL's native pixels, counted from the
  // bottom). False (nothing copied) without a handle or where GL offers no copy.
  bool copyTo(int32_t x, int32_t y) const;
  // NanoVG image of the colour texture, 0 without a handle.
  int image() const;
  // Deletes the GL objects and the NanoVG image; width and height are kept.
  void release();

  bool valid() const { return handle_ != nullptr; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

private:
  NVGLUframebuffer* handle_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace kit::ui
