// X11: the editor's embedding into the host's window. Pugl's snapshot creates its
// window with the GL visual's depth and without a border pixel, so a parent of another
// depth fails with BadMatch, and Xlib's default error handler exits the process: every
// call that can fail runs under an error trap, and such a parent gets an intermediate
// window of the visual's depth. Focus changes are not dispatched by Pugl on X11; the
// window polls hasFocus instead.
#include <clap/ext/gui.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "kit/ui/window/Pugl.h"
#include "kit/ui/window/WindowEmbedding.h"
#include "kit/ui/desktop/X11ErrorTrap.h"

namespace kit::ui {
namespace {

// The visual Pugl's GL back end will choose: the same request (8-bit colour and
// alpha, stencil 8, double buffered, no depth buffer or samples) answers the same.
XVisualInfo* glVisual(Display* display) {
  const int attrs[] = {GLX_X_RENDERABLE,
                       True,
                       GLX_X_VISUAL_TYPE,
                       GLX_TRUE_COLOR,
                       GLX_DRAWABLE_TYPE,
                       GLX_WINDOW_BIT,
                       GLX_RENDER_TYPE,
                       GLX_RGBA_BIT,
                       GLX_SAMPLES,
                       0,
                       GLX_RED_SIZE,
                       8,
                       GLX_GREEN_SIZE,
                       8,
                       GLX_BLUE_SIZE,
                       8,
                       GLX_ALPHA_SIZE,
                       8,
                       GLX_DEPTH_SIZE,
                       0,
                       GLX_STENCIL_SIZE,
                       8,
                       GLX_DOUBLEBUFFER,
                       True,
                       None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attrs, &count);
  if (!configs || count <= 0) {
    if (configs) XFree(configs);
    return nullptr;
  }
  XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[0]);
  XFree(configs);
  return info;
}

}  // namespace

const char* platformWindowApi() { return CLAP_WINDOW_API_X11; }

uintptr_t platformParentHandle(const clap_window& window) { return static_cast<uintptr_t>(window.x11); }

bool NativeEmbedding::realize(PuglWorld* world, PuglView* view, uintptr_t hostParent, uint32_t width,
                              uint32_t height) {
  auto* display = static_cast<Display*>(puglGetNativeWorld(world));
  if (!display || hostParent == 0) return false;
  display_ = display;
  hostParent_ = hostParent;
  X11ErrorTrap trap(display);

  XWindowAttributes parent{};
  if (!XGetWindowAttributes(display, hostParent, &parent) || trap.failed()) return false;
  XVisualInfo* visual = glVisual(display);
  if (!visual) return false;

  Window puglParent = hostParent;
  if (visual->depth != parent.depth) {
    XSetWindowAttributes attr{};
    attr.colormap = XCreateColormap(display, hostParent, visual->visual, AllocNone);
    attr.border_pixel = 0;
    attr.background_pixel = 0;
    intermediate_ = XCreateWindow(display, hostParent, 0, 0, width, height, 0, visual->depth, InputOutput,
                                  visual->visual, CWColormap | CWBorderPixel | CWBackPixel, &attr);
    XFreeColormap(display, attr.colormap);  // the window keeps its own reference
    if (trap.failed()) {
      XFree(visual);
      return false;
    }
    XMapWindow(display, intermediate_);
    puglParent = intermediate_;
  }
  XFree(visual);

  puglSetParentWindow(view, puglParent);
  const PuglStatus status = puglRealize(view);
  return status == PUGL_SUCCESS && !trap.failed();
}

void NativeEmbedding::resize(uint32_t width, uint32_t height) {
  if (!intermediate_ || !display_) return;
  auto* display = static_cast<Display*>(display_);
  X11ErrorTrap trap(display);
  XResizeWindow(display, intermediate_, width, height);
}

void NativeEmbedding::freeView(PuglWorld* world, PuglView* view) {
  auto* display = static_cast<Display*>(puglGetNativeWorld(world));
  if (!display) {
    puglFreeView(view);
    return;
  }
  X11ErrorTrap trap(display);
  puglFreeView(view);
  if (intermediate_) XDestroyWindow(display, intermediate_);
  intermediate_ = 0;
}

void NativeEmbedding::update(PuglWorld* world) {
  auto* display = static_cast<Display*>(puglGetNativeWorld(world));
  if (!display) return;
  X11ErrorTrap trap(display);
  puglUpdate(world, 0.0);
}

void NativeEmbedding::postRedisplay(PuglView* view) {
  if (!display_) return;
  X11ErrorTrap trap(static_cast<Display*>(display_));
  puglPostRedisplay(view);
}

bool NativeEmbedding::hasFocus(PuglView* view) const {
  if (!display_) return false;
  X11ErrorTrap trap(static_cast<Display*>(display_));
  return puglHasFocus(view);
}

void NativeEmbedding::focusHost(PuglView* view) const {
  (void)view;
  if (!display_ || !hostParent_) return;
  auto* display = static_cast<Display*>(display_);
  X11ErrorTrap trap(display);
  XSetInputFocus(display, hostParent_, RevertToParent, CurrentTime);
}

}  // namespace kit::ui
