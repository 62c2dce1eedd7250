// The CLAP state extension ("clap.state"): the state text through the host's streams
// (main thread). No failure, exception or oversized stream reaches the host.
#include <clap/ext/state.h>

#include "kit/plugin/Plugin.h"
#include "kit/state/StateText.h"

namespace kit {

namespace {

bool save(const clap_plugin* clap, const clap_ostream* stream) {
  Plugin* plugin = Plugin::from(clap);
  if (!plugin || !stream || !stream->write) return false;
  try {
    const std::string text = plugin->saveState();
    // What load would refuse is never written: the project would lose this state.
    if (text.size() > kMaxStateBytes) return false;
    std::size_t written = 0;
    while (written < text.size()) {
      const std::size_t offered = text.size() - written;
      const int64_t result = stream->write(stream, text.data() + written, offered);
      // Nothing taken, an error, or more than was offered: the stream is broken.
      if (result <= 0 || static_cast<uint64_t>(result) > offered) return false;
      written += static_cast<std::size_t>(result);
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool load(const clap_plugin* clap, const clap_istream* stream) {
  Plugin* plugin = Plugin::from(clap);
  if (!plugin || !stream || !stream->read) return false;
  try {
    std::string text;
    char chunk[4096] = {};  // a stream may claim bytes it never wrote
    for (;;) {
      const int64_t result = stream->read(stream, chunk, sizeof chunk);
      if (result == 0) break;
      if (result < 0 || static_cast<uint64_t>(result) > sizeof chunk) return false;
      // A stream that never ends must not exhaust memory: longer states are refused.
      if (text.size() + static_cast<std::size_t>(result) > kMaxStateBytes) return false;
      text.append(chunk, static_cast<std::size_t>(result));
    }
    return plugin->loadStateFromHost(text);
  } catch (...) {
    return false;
  }
}

const clap_plugin_state kStateExtension = {save, load};

}  // namespace

const void* Plugin::stateExtension() { return &kStateExtension; }

}  // namespace kit
