// Windows: the host passes the parent's HWND.
#include "kit/vst3/ViewPlatform.h"
#include "vst3/view.h"

namespace kit::vst3 {

const char* vst3ParentType() { return Steinberg::kPlatformTypeHWND; }
const char* clapWindowApi() { return CLAP_WINDOW_API_WIN32; }

clap_window clapWindowOf(void* parent) {
  clap_window window{};
  window.api = CLAP_WINDOW_API_WIN32;
  window.win32 = parent;
  return window;
}

}  // namespace kit::vst3
