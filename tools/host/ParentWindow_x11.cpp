#include "tools/host/ParentWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <vector>
#include <thread>

namespace kit::host {
namespace {
// Like many hosts, this one installs its own X error handler. A failed request of its
// own (reading pixels outside a window that has just shrunk) reads as black; an error
// of any other connection (the plug-in's) would have ended a host with Xlib's default
// handler, so it is counted for the tests to see.
std::vector<Display*> ownDisplays;
int unexpectedErrors = 0;
int hostErrorHandler(Display* display, XErrorEvent*) {
  for (Display* own : ownDisplays)
    if (own == display) return 0;
  ++unexpectedErrors;
  return 0;
}
}  // namespace

int ParentWindow::unexpectedXErrors() { return unexpectedErrors; }

struct ParentWindow::Impl {
  Display* display = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  int depth = 0;
  std::string clipboard;
  Atom clipboardAtom = 0, targets = 0, utf8 = 0;

  ~Impl() {
    if (!display) return;
    if (window) XDestroyWindow(display, window);
    if (colormap) XFreeColormap(display, colormap);
    XCloseDisplay(display);
    std::erase(ownDisplays, display);
  }

  void answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const Atom property = request.property ? request.property : request.target;
    if (request.target == targets) {
      const Atom offered[] = {targets, utf8};
      XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
      reply.property = property;
    } else if (request.target == utf8) {
      XChangeProperty(display, request.requestor, property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(clipboard.data()),
                      static_cast<int>(clipboard.size()));
      reply.property = property;
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
  }
};

std::unique_ptr<ParentWindow> ParentWindow::open(uint32_t width, uint32_t height, int depth, int x, int y) {
  if (!std::getenv("DISPLAY")) return nullptr;
  auto impl = std::make_unique<Impl>();
  // A server whose last client just left resets and refuses connections for a moment.
  for (int attempt = 0; attempt < 100 && !impl->display; ++attempt) {
    impl->display = XOpenDisplay(nullptr);
    if (!impl->display) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!impl->display) return nullptr;
  XSetErrorHandler(&hostErrorHandler);
  ownDisplays.push_back(impl->display);
  Display* d = impl->display;
  const int screen = DefaultScreen(d);
  XVisualInfo info{};
  Visual* visual = DefaultVisual(d, screen);
  int chosenDepth = DefaultDepth(d, screen);
  if (depth != 0 && depth != chosenDepth) {
    if (!XMatchVisualInfo(d, screen, depth, TrueColor, &info)) return nullptr;
    visual = info.visual;
    chosenDepth = depth;
  }
  XSetWindowAttributes attr{};
  impl->colormap = XCreateColormap(d, RootWindow(d, screen), visual, AllocNone);
  attr.colormap = impl->colormap;
  attr.border_pixel = 0;
  attr.background_pixel = 0;
  attr.event_mask = StructureNotifyMask | PropertyChangeMask;
  impl->window = XCreateWindow(d, RootWindow(d, screen), x, y, width, height, 0, chosenDepth, InputOutput,
                               visual, CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attr);
  impl->depth = chosenDepth;
  impl->clipboardAtom = XInternAtom(d, "CLIPBOARD", False);
  impl->targets = XInternAtom(d, "TARGETS", False);
  impl->utf8 = XInternAtom(d, "UTF8_STRING", False);
  XMapRaised(d, impl->window);
  XSync(d, False);
  // Wait until it is viewable, so that focus and pointer input reach it.
  for (int i = 0; i < 200; ++i) {
    XWindowAttributes a{};
    XGetWindowAttributes(d, impl->window, &a);
    if (a.map_state == IsViewable) break;
  }
  return std::unique_ptr<ParentWindow>(new ParentWindow(std::move(impl)));
}

ParentWindow::ParentWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ParentWindow::~ParentWindow() = default;

unsigned long ParentWindow::handle() const { return impl_->window; }
int ParentWindow::depth() const { return impl_->depth; }
void* ParentWindow::display() const { return impl_->display; }

void ParentWindow::resize(uint32_t width, uint32_t height) {
  XResizeWindow(impl_->display, impl_->window, width, height);
  XFlush(impl_->display);
}

void ParentWindow::pump() {
  Display* d = impl_->display;
  while (XPending(d)) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == SelectionRequest) impl_->answer(event.xselectionrequest);
  }
}

void ParentWindow::setClipboardText(std::string text) {
  impl_->clipboard = std::move(text);
  XSetSelectionOwner(impl_->display, impl_->clipboardAtom, impl_->window, CurrentTime);
  XFlush(impl_->display);
}

void ParentWindow::takeFocus() {
  XSetInputFocus(impl_->display, impl_->window, RevertToParent, CurrentTime);
  XSync(impl_->display, False);
}

unsigned long ParentWindow::focusWindow() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(impl_->display, &focus, &revert);
  return focus;
}

bool ParentWindow::focusIsChild() const {
  const Window focus = focusWindow();
  if (focus == impl_->window || focus == None || focus == PointerRoot) return false;
  // Walk up from the focus window.
  Window w = focus;
  for (int depth = 0; depth < 16; ++depth) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned count = 0;
    if (!XQueryTree(impl_->display, w, &root, &parent, &kids, &count)) return false;
    if (kids) XFree(kids);
    if (parent == impl_->window) return true;
    if (parent == root || parent == 0) return false;
    w = parent;
  }
  return false;
}

std::vector<unsigned long> ParentWindow::children() const {
  Window root = 0, parent = 0, *kids = nullptr;
  unsigned count = 0;
  std::vector<unsigned long> out;
  if (XQueryTree(impl_->display, impl_->window, &root, &parent, &kids, &count)) {
    out.assign(kids, kids + count);
    if (kids) XFree(kids);
  }
  return out;
}

Pixel ParentWindow::pixel(int x, int y) const {
  // The deepest window at that point: the editor's (through any window between).
  Window target = impl_->window;
  int tx = x, ty = y;
  for (int depth = 0; depth < 8; ++depth) {
    Window child = 0;
    int cx = 0, cy = 0;
    if (!XTranslateCoordinates(impl_->display, target, target, tx, ty, &cx, &cy, &child)) break;
    if (!child) break;
    int nx = 0, ny = 0;
    Window ignored = 0;
    XTranslateCoordinates(impl_->display, target, child, tx, ty, &nx, &ny, &ignored);
    target = child;
    tx = nx;
    ty = ny;
  }
  XImage* image = XGetImage(impl_->display, target, tx, ty, 1, 1, AllPlanes, ZPixmap);
  Pixel p;
  if (!image) return p;
  const unsigned long v = XGetPixel(image, 0, 0);
  p.r = static_cast<uint8_t>((v & image->red_mask) >> __builtin_ctzl(image->red_mask));
  p.g = static_cast<uint8_t>((v & image->green_mask) >> __builtin_ctzl(image->green_mask));
  p.b = static_cast<uint8_t>((v & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
  XDestroyImage(image);
  return p;
}

void ParentWindow::toRoot(int x, int y, int& rootX, int& rootY) const {
  Window child = 0;
  XTranslateCoordinates(impl_->display, impl_->window, DefaultRootWindow(impl_->display), x, y, &rootX,
                        &rootY, &child);
}

}  // namespace kit::host
