// Win32: the editor's child window directly in the host's window; Windows has no
// visual depths to match and reports no errors through a process-wide handler.
#include <clap/ext/gui.h>

#include "kit/ui/window/Pugl.h"
#include "kit/ui/window/WindowEmbedding.h"
#include "kit/ui/window/WindowPlatform.h"

namespace kit::ui {

const char* platformWindowApi() { return CLAP_WINDOW_API_WIN32; }

uintptr_t platformParentHandle(const clap_window& window) {
  return reinterpret_cast<uintptr_t>(window.win32);
}

bool NativeEmbedding::realize(PuglWorld* world, PuglView* view, uintptr_t hostParent, uint32_t, uint32_t) {
  if (!world || hostParent == 0) return false;
  hostParent_ = hostParent;
  puglSetParentWindow(view, hostParent);
  return puglRealize(view) == PUGL_SUCCESS;
}

void NativeEmbedding::resize(uint32_t, uint32_t) {}

void NativeEmbedding::freeView(PuglWorld*, PuglView* view) { puglFreeView(view); }

void NativeEmbedding::update(PuglWorld* world) { puglUpdate(world, 0.0); }

void NativeEmbedding::postRedisplay(PuglView* view) { puglPostRedisplay(view); }

bool NativeEmbedding::hasFocus(PuglView* view) const { return puglHasFocus(view); }

void NativeEmbedding::focusHost(PuglView* view) const { returnFocusToParent(view); }

// Pugl's Windows clipboard drops the last character; the desktop bridge reads it whole.

}  // namespace kit::ui
