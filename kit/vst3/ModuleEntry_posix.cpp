// The module entry and exit calls of a Linux VST3 module. Compiled into the module
// itself (exported symbols must live in its own objects).
#include "kit/vst3/Factory.h"

extern "C" __attribute__((visibility("default"))) bool ModuleEntry(void*) { return kit::vst3::enterModule(); }
extern "C" __attribute__((visibility("default"))) bool ModuleExit() { return kit::vst3::exitModule(); }
