#pragma once
// What the editor window needs from the platform beyond Pugl's portable calls, one
// file per platform (WindowPlatform_<platform>.cpp). Main (user-interface) thread.
#include <cstdint>
#include <optional>

#include "kit/ui/window/Pugl.h"

namespace kit::ui {

// The OpenGL back end for editor views. Set the context hints as for any Pugl view
// (PUGL_USE_COMPAT_PROFILE false for a core profile, version 3.3): where the
// platform's Pugl copy mishandles them, this back end creates the context itself.
const PuglBackend* glBackend();

// Makes a realized view visible without activating it or taking the keyboard focus.
void showPassive(PuglView* view);

// When the view's native window has the system keyboard focus, gives the focus to its
// parent window (the host's), so that the host's shortcuts work again.
void returnFocusToParent(PuglView* view);

// The size in native pixels of the screen the view's window is on: on X11 the Xrandr
// output holding the window's centre (else the root window), on Windows the work area
// of its monitor. None before the view is realized or when the platform cannot tell.
struct ScreenSize {
  uint32_t width = 0, height = 0;
};
std::optional<ScreenSize> screenSizeOf(PuglView* view);

}  // namespace kit::ui
