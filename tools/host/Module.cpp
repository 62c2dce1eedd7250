#include "tools/host/Module.h"

namespace kit::host {

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error,
                                     const std::string& initPath) {
  std::unique_ptr<Module> module(new Module());
  module->path_ = path;
  module->library_ = DynamicLibrary::open(path, error);
  if (!module->library_) return nullptr;
  auto* entry = static_cast<const clap_plugin_entry_t*>(module->library_->symbol("clap_entry"));
  if (!entry) {
    error = path + ": exports no clap_entry";
    return nullptr;
  }
  if (!clap_version_is_compatible(entry->clap_version) || !entry->init || !entry->get_factory) {
    error = path + ": clap_entry has an incompatible version or null functions";
    return nullptr;
  }
  const std::string& given = initPath.empty() ? path : initPath;
  if (!entry->init(given.c_str())) {
    error = path + ": clap_entry.init answered false";
    return nullptr;
  }
  module->entry_ = entry;
  return module;
}

Module::~Module() {
  if (entry_ && entry_->deinit) entry_->deinit();
}

const clap_plugin_factory_t* Module::factory() const {
  return static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

uint32_t Module::pluginCount() const {
  const clap_plugin_factory_t* f = factory();
  return f && f->get_plugin_count ? f->get_plugin_count(f) : 0;
}

const clap_plugin_descriptor_t* Module::descriptor(uint32_t index) const {
  const clap_plugin_factory_t* f = factory();
  return f && f->get_plugin_descriptor ? f->get_plugin_descriptor(f, index) : nullptr;
}

}  // namespace kit::host
