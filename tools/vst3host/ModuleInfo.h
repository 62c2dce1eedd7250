#pragma once
// moduleinfo.json of a loaded VST3 module: what its factory answers (factory info and
// every class), written so a host can list the module without loading it.
#include <string>

#include "tools/vst3host/Vst3Module.h"

namespace kit::vst3host {

// An id (a class id, an interface id) as the text of its four words, the same on every
// platform: 32 hex digits, or dashed 8-4-4-4-12 as a GUID is written. The bytes are in
// this platform's order (Windows: COM's mixed order).
std::string uidText(const Steinberg::TUID bytes, bool dashed);

// Empty when the factory refuses a query.
std::string moduleInfoJson(const Vst3Module& module);

}  // namespace kit::vst3host
