// Windows: InitDll() and ExitDll(); the module is Contents/x86_64-win/<name>.vst3 in
// the bundle.
#include <filesystem>

#include "tools/vst3host/Vst3Module.h"

namespace kit::vst3host {

bool Vst3Module::enter() const {
  auto entry = reinterpret_cast<bool (*)()>(symbol("InitDll"));
  return entry && entry();
}

bool Vst3Module::exit() const {
  auto exitCall = reinterpret_cast<bool (*)()>(symbol("ExitDll"));
  return exitCall && exitCall();
}

std::string Vst3Module::moduleInBundle(const std::string& bundle) {
  const std::filesystem::path root(bundle);
  return (root / "Contents" / "x86_64-win" / root.stem()).string() + ".vst3";
}

}  // namespace kit::vst3host
