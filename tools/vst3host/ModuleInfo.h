#pragma once
// moduleinfo.json of a loaded VST3 module: what its factory answers (factory info and
// every class), written so a host can list the module without loading it.
#include <string>

#include "tools/vst3host/Vst3Module.h"

namespace kit::vst3host {

// Empty when the factory refuses a query.
std::string moduleInfoJson(const Vst3Module& module);

}  // namespace kit::vst3host
