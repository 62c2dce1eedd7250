// The module entry and exit calls of a Windows VST3 module. Compiled into the module
// itself (exported symbols must live in its own objects).
#include "kit/vst3/Factory.h"

extern "C" __declspec(dllexport) bool InitDll() { return kit::vst3::enterModule(); }
extern "C" __declspec(dllexport) bool ExitDll() { return kit::vst3::exitModule(); }
