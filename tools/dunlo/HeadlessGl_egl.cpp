// EGL on Mesa's surfaceless platform: a context without any surface, made current with
// EGL_NO_SURFACE, so neither a window nor an X server is needed.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

#include "kit/ui/draw/GlLoader.h"
#include "tools/dunlo/HeadlessGl.h"

namespace kit::dunlo {

namespace {

ui::GlProc eglLookup(const char* name) { return reinterpret_cast<ui::GlProc>(eglGetProcAddress(name)); }

class EglContext final : public HeadlessGl {
public:
  bool open(std::string& error) {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay)
      display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
      display_ = EGL_NO_DISPLAY;
      error = "no OpenGL without a window here (EGL has no surfaceless display)";
      return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display_, configAttributes, &config, 1, &configs) ||
        configs < 1 ||
        (context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes)) ==
            EGL_NO_CONTEXT ||
        !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      error = "no OpenGL 3.3 context without a window here (EGL error 0x" + hex(eglGetError()) + ")";
      return false;
    }
    ui::setGlLookup(eglLookup);
    vg_ = ui::createVg();
    if (!vg_) {
      error = "the OpenGL here lacks what NanoVG needs (OpenGL 3.3 core)";
      return false;
    }
    return true;
  }

  ~EglContext() override {
    if (vg_) ui::deleteVg(vg_);
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    // The display stays initialized for the next picture of a batch (EGL hands out the
    // same one): eglTerminate would unload Mesa's driver, whose still-reachable globals
    // the leak checker then reports as leaks of an unknown module.
    ui::setGlLookup(nullptr);
  }

private:
  static std::string hex(EGLint code) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(code));
    return text;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<HeadlessGl> HeadlessGl::create(std::string& error) {
  auto gl = std::make_unique<EglContext>();
  if (!gl->open(error)) return nullptr;
  return gl;
}

}  // namespace kit::dunlo
