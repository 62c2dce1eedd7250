// Telling the host that the saved state changed where no parameter event tells it: a
// host that offers "clap.state" otherwise may not save a project whose only change was a
// zoom, a preset or an undo. Main thread only.
#include <clap/ext/state.h>

#include "kit/plugin/Plugin.h"

namespace kit {

void Plugin::markDirty() const {
  const auto* ext = static_cast<const clap_host_state*>(hostExtension(CLAP_EXT_STATE));
  if (ext && ext->mark_dirty) ext->mark_dirty(host);
}

Plugin::SavedStateChange::SavedStateChange(Plugin& plugin)
    : plugin_(plugin), outermost_(plugin.savedStateChanges++ == 0 && !plugin.loadingHostState) {
  if (!outermost_) return;
  try {
    before_ = plugin_.saveState();
  } catch (...) {
    before_.reset();
  }
}

Plugin::SavedStateChange::~SavedStateChange() {
  --plugin_.savedStateChanges;
  if (!outermost_ || plugin_.loadingHostState) return;
  bool changed = true;
  try {
    changed = !before_ || plugin_.saveState() != *before_;
  } catch (...) {
    // Not known: tell the host, a needless save costs less than a lost change.
  }
  if (changed) plugin_.markDirty();
}

bool Plugin::loadStateFromHost(std::string_view text) {
  const HostCall call(*this);  // the values rescan comes once the load is complete
  struct Loading {
    bool& flag;
    const bool outer;
    ~Loading() { flag = outer; }
  } loading{loadingHostState, loadingHostState};
  loadingHostState = true;
  return loadState(text);
}

}  // namespace kit
