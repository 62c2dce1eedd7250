#pragma once
// The module's VST3 factory (IPluginFactory3) holding one class, the "Audio Module
// Class" of the product, and the module entry and exit calls. The factory is a static
// object: its reference count never frees it. Main thread.
#include "kit/vst3/ClassInfo.h"
#include "vst3/factory.h"

namespace kit::vst3 {

// The one factory of this module, describing info (the first call's info is kept).
Steinberg::IPluginFactory* factoryFor(const ClassInfo& info);

// Module entry and exit (ModuleEntry/ModuleExit, InitDll/ExitDll): calls nest, and the
// last exit releases the host context the factory holds. Exit without entry: false.
bool enterModule();
bool exitModule();

}  // namespace kit::vst3
