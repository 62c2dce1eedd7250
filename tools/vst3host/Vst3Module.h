#pragma once
// A VST3 module loaded like a host loads it: from a ".vst3" bundle folder (its
// Contents/<architecture>/ module) or from a module file, entered with the platform's
// entry call (ModuleEntry, InitDll), with its factory; exited and unloaded when the
// object goes away.
#include <memory>
#include <string>

#include "tools/host/DynamicLibrary.h"
#include "vst3/factory.h"

namespace kit::vst3host {

class Vst3Module {
public:
  // Null with a reason in error when the file does not load, lacks an export or its
  // entry call or factory fails.
  static std::unique_ptr<Vst3Module> load(const std::string& path, std::string& error);
  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  Steinberg::IPluginFactory* factory() const { return factory_; }
  // The factory as IPluginFactory2 or 3 (referenced by the caller), or null.
  template <class I>
  I* factoryAs() const {
    void* obj = nullptr;
    return factory_->queryInterface(I::iid.bytes, &obj) == Steinberg::kResultOk ? static_cast<I*>(obj)
                                                                                : nullptr;
  }
  const std::string& modulePath() const { return modulePath_; }
  void* symbol(const char* name) const { return library_->symbol(name); }

  // The platform's module entry and exit calls, for tests of their nesting.
  bool enter() const;
  bool exit() const;

  // The module file inside a bundle folder on this platform.
  static std::string moduleInBundle(const std::string& bundle);

private:
  Vst3Module() = default;
  std::unique_ptr<host::DynamicLibrary> library_;
  Steinberg::IPluginFactory* factory_ = nullptr;
  std::string modulePath_;
};

}  // namespace kit::vst3host
