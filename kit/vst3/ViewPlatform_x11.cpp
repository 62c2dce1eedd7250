// X11: the host passes the parent's window id in the pointer.
#include <cstdint>

#include "kit/vst3/ViewPlatform.h"
#include "vst3/view.h"

namespace kit::vst3 {

const char* vst3ParentType() { return Steinberg::kPlatformTypeX11EmbedWindowID; }
const char* clapWindowApi() { return CLAP_WINDOW_API_X11; }

clap_window clapWindowOf(void* parent) {
  clap_window window{};
  window.api = CLAP_WINDOW_API_X11;
  window.x11 = static_cast<clap_xwnd>(reinterpret_cast<uintptr_t>(parent));
  return window;
}

}  // namespace kit::vst3
