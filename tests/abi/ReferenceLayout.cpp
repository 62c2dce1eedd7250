// The layout table of the CLAP 1.1.1 header copy that Debian's dpf-source installs.
// Compiled with only that copy on the include path: it has no clap.h, so each
// header is included by name.
#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>
#include <clap/plugin-features.h>
#include <clap/plugin.h>
#include <clap/process.h>

#include "TableMacros.h"

namespace kit::abitest {

AbiTable referenceSharedTable() {
  return {
#include "SharedLayout.inc"
  };
}

}  // namespace kit::abitest
