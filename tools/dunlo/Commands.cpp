#include "tools/dunlo/Command.h"

namespace kit::dunlo {

std::span<const Command> commands() {
  static const Command table[] = {
      {"info", "[path]",
       "print what a host sees: descriptor, ports, latency and every parameter",
       {"plugin-id", "sample-rate"}, runInfo},
#ifdef KIT_DUNLO_RENDER
      {"render", "IN OUT | --demo OUT",
       "process an audio file through the plug-in as a host would (WAV, FLAC, AIFF, ...)",
       {"plugin", "plugin-id", "set", "block", "float", "demo"}, runRender},
#endif
  };
  return table;
}

} // namespace kit::dunlo
