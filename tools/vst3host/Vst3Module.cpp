#include "tools/vst3host/Vst3Module.h"

#include <filesystem>

namespace kit::vst3host {

std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string& error) {
  std::unique_ptr<Vst3Module> module(new Vst3Module);
  module->modulePath_ = std::filesystem::is_directory(path) ? moduleInBundle(path) : path;
  module->library_ = host::DynamicLibrary::open(module->modulePath_, error);
  if (!module->library_) return nullptr;
  auto getFactory = reinterpret_cast<GetFactoryProc>(module->symbol("GetPluginFactory"));
  if (!getFactory) {
    error = "no GetPluginFactory in " + module->modulePath_;
    return nullptr;
  }
  if (!module->enter()) {
    error = "the module entry call failed";
    return nullptr;
  }
  module->factory_ = getFactory();
  if (!module->factory_) {
    module->exit();
    error = "GetPluginFactory answered null";
    return nullptr;
  }
  return module;
}

Vst3Module::~Vst3Module() {
  if (!factory_) return;
  factory_->release();
  exit();
}

}  // namespace kit::vst3host
