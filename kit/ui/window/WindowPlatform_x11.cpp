/*
 * Reaches the X server through the connection of Pugl's world to hand back keyboard focus and to
 * measure the screen under the editor. The GL back end and showing go straight to Pugl. The focus
 * and screen functions give up early when the display or a window handle they need is missing.
 */
#include "kit/ui/window/WindowPlatform.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace kit::ui {

const PuglBackend* glBackend() { return puglGlBackend(); }

// Mapping a child window does not move the keyboard focus on X11.
void showPassive(PuglView* view) { puglShow(view); }

void returnFocusToParent(PuglView* view) {
  auto* display = static_cast<Display*>(puglGetNativeWorld(puglGetWorld(view)));
  const auto window = static_cast<Window>(puglGetNativeView(view));
  const auto parent = static_cast<Window>(puglGetParentWindow(view));
  if (!display || !window || !parent) return;
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(display, &focused, &revert);
  // Only when this very window holds the focus: one that has moved elsewhere is not pulled to the
  // host.
  if (focused == window) XSetInputFocus(display, parent, RevertToParent, CurrentTime);
}

std::optional<ScreenSize> screenSizeOf(PuglView* view) {
  auto* display = static_cast<Display*>(puglGetNativeWorld(puglGetWorld(view)));
  const auto window = static_cast<::Window>(puglGetNativeView(view));
  if (!display || !window) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || !attributes.screen) return std::nullopt;
  const ::Window root = RootWindowOfScreen(attributes.screen);
  int x = 0, y = 0;
  ::Window child = 0;
  // Xrandr places outputs in root coordinates, so the centre is converted first: an 800 by 600
  // window at (2000, 100) gives (2400, 400), inside an output starting at x 1920.
  XTranslateCoordinates(display, window, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);
  ScreenSize size{static_cast<uint32_t>(WidthOfScreen(attributes.screen)),
                  static_cast<uint32_t>(HeightOfScreen(attributes.screen))};
  int eventBase = 0, errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return size;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources) return size;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (!crtc) continue;
    // Right and bottom edges are exclusive, so side-by-side outputs do not both claim a point on
    // their seam.
    const bool holds = crtc->mode != None && crtc->width > 0 && x >= crtc->x &&
                       x < crtc->x + static_cast<int>(crtc->width) && y >= crtc->y &&
                       y < crtc->y + static_cast<int>(crtc->height);
    if (holds) size = {crtc->width, crtc->height};
    XRRFreeCrtcInfo(crtc);
    if (holds) break;
  }
  XRRFreeScreenResources(resources);
  return size;
}

}  // namespace kit::ui
