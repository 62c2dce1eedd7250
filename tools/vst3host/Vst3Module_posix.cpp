// Linux: ModuleEntry(handle) and ModuleExit(); the module is
// Contents/x86_64-linux/<name>.so in the bundle.
#include <filesystem>

#include "tools/vst3host/Vst3Module.h"

namespace kit::vst3host {

bool Vst3Module::enter() const {
  auto entry = reinterpret_cast<bool (*)(void*)>(symbol("ModuleEntry"));
  return entry && entry(nullptr);  // no handle: the plug-in does not read it
}

bool Vst3Module::exit() const {
  auto exitCall = reinterpret_cast<bool (*)()>(symbol("ModuleExit"));
  return exitCall && exitCall();
}

std::string Vst3Module::moduleInBundle(const std::string& bundle) {
  const std::filesystem::path root(bundle);
  return (root / "Contents" / "x86_64-linux" / root.stem()).string() + ".so";
}

}  // namespace kit::vst3host
