#include "kit/ui/draw/Framebuffer.h"

#include "kit/ui/draw/GlLoader.h"
#include "kit/ui/draw/NanoVgGl.h"

#include <utility>

namespace kit::ui {

Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), width_(other.width_), height_(other.height_) {}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
  if (this != &other) {
    // A live handle here would leak its GL objects: owners release before replacing.
    handle_ = std::exchange(other.handle_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

bool Framebuffer::ensure(NVGcontext* vg, int32_t w, int32_t h) {
  if (handle_) {
    if (w == width_ && h == height_) return true;
    release();
  }
  if (!vg || w <= 0 || h <= 0) return false;
  // The utilities add NVG_IMAGE_FLIPY and NVG_IMAGE_PREMULTIPLIED themselves.
  handle_ = nvgluCreateFramebuffer(vg, w, h, NVG_IMAGE_FLIPY);
  if (!handle_) return false;
  width_ = w;
  height_ = h;
  bind();
  glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  unbind();
  return true;
}

void Framebuffer::bind() {
  nvgluBindFramebuffer(handle_);
  glViewport(0, 0, width_, height_);
}

void Framebuffer::unbind() { nvgluBindFramebuffer(nullptr); }

bool Framebuffer::copyTo(int32_t x, int32_t y) const {
  // Looked up here, not with NanoVG's entry points: nothing else needs it, and a
  // missing copy only makes the caller draw the picture as an image.
  static const auto blit = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(platformGlLookup("glBlitFramebuffer"));
  if (!handle_ || !blit) return false;
  GLint read = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, handle_->fbo);
  blit(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  return true;
}

int Framebuffer::image() const { return handle_ ? handle_->image : 0; }

void Framebuffer::release() {
  nvgluDeleteFramebuffer(handle_);
  handle_ = nullptr;
}

}  // namespace kit::ui
