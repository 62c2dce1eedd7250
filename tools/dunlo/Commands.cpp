#include "tools/dunlo/Command.h"

namespace kit::dunlo {

std::span<const Command> commands() {
  static const Command table[] = {
      {"info",
       "[path]",
       "print what a host sees: descriptor, ports, latency and every parameter",
       {"plugin-id", "sample-rate"},
       runInfo},
      {"state",
       "[key=value ...]",
       "print the state the plug-in saves after --state, --preset and the values (sub=-6, "
       "hq=on); fit for --state",
       {"plugin", "plugin-id", "state", "preset"},
       runState},
      {"presets",
       "",
       "list the preset folder, the factory presets by category and the user presets "
       "(favourites starred)",
       {},
       runPresets},
#ifdef KIT_DUNLO_RENDER
      {"render",
       "IN OUT | IN... --out-dir DIR | --demo OUT",
       "process audio files through the plug-in as a host would (WAV, FLAC, AIFF, ...)",
       {"plugin", "plugin-id", "set", "block", "float", "bits", "quality", "strict", "demo", "state",
        "preset", "out-dir", "jobs", "plot", "plot-size"},
       runRender},
#endif
  };
  return table;
}

}  // namespace kit::dunlo
