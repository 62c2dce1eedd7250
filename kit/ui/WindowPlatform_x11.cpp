#include "kit/ui/WindowPlatform.h"

#include <X11/Xlib.h>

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
  if (focused == window) XSetInputFocus(display, parent, RevertToParent, CurrentTime);
}

}  // namespace kit::ui
