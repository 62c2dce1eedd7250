// The host GUI and timer glue of a build without the editor: the plug-in offers neither
// "clap.gui" nor "clap.timer-support", and nothing can open a window.
#include <algorithm>
#include <cmath>

#include "kit/plugin/Plugin.h"

namespace kit {

const void* Plugin::guiExtension() { return nullptr; }
const void* Plugin::timerExtension() { return nullptr; }

void Plugin::setZoom(double z) {
  if (std::isnan(z)) return;  // NaN never reaches the window
  const SavedStateChange change(*this);
  zoom = std::clamp(z, 0.5, 3.0);
}

void Plugin::requestEditorSize(uint32_t width, uint32_t height) {
  (void)width;
  (void)height;  // no window: nothing to resize
}

void Plugin::closeEditor() {
  if (timerId != 0xFFFFFFFF) {
    auto* timers = static_cast<const clap_host_timer_support*>(hostExtension(CLAP_EXT_TIMER_SUPPORT));
    if (timers && timers->unregister_timer) timers->unregister_timer(host, timerId);
  }
  timerId = 0xFFFFFFFF;
  window = nullptr;  // never set without the editor
}

}  // namespace kit
