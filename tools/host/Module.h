#pragma once

// A CLAP module (a .clap file) loaded by path: its clap_entry, initialised on load
// and deinitialised when the Module goes away, and its plug-in factory.

#include <clap/clap.h>

#include <memory>
#include <string>

#include "tools/host/DynamicLibrary.h"

namespace kit::host {

class Module {
public:
  // Loads path, finds clap_entry and calls its init with initPath (the module's
  // own path unless given: some hosts pass the folder). Null with a reason in
  // error when the file does not load, exports no clap_entry, has an incompatible
  // CLAP version or init answers false.
  static std::unique_ptr<Module> load(const std::string& path, std::string& error,
                                      const std::string& initPath = {});

  ~Module();  // calls the entry's deinit, then unloads
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const clap_plugin_entry_t& entry() const { return *entry_; }
  const std::string& path() const { return path_; }

  // The "clap.plugin-factory" of the entry, or null.
  const clap_plugin_factory_t* factory() const;

  // Descriptor by factory index, or null (no factory, index out of range).
  const clap_plugin_descriptor_t* descriptor(uint32_t index) const;
  uint32_t pluginCount() const;

  // Any other exported symbol, or null (used by test fixtures with extra exports).
  void* symbol(const char* name) const { return library_->symbol(name); }

private:
  Module() = default;
  std::unique_ptr<DynamicLibrary> library_;
  const clap_plugin_entry_t* entry_ = nullptr;
  std::string path_;
};

}  // namespace kit::host
