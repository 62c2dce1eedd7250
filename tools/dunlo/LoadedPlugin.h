#pragma once

// A plug-in opened the way every dunlo command needs it: the module loaded from
// the path given (or the default path), a recording test host, and one instance.

#include <memory>
#include <string>

#include "tools/dunlo/Options.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace kit::dunlo {

struct LoadedPlugin {
  std::string path;
  std::unique_ptr<host::Host> host;
  std::unique_ptr<host::Module> module;
  std::unique_ptr<host::PluginInstance> instance;  // destroyed before the module

  ~LoadedPlugin() { instance.reset(); }
};

// Opens positional argument 0 (or the default path) and the plug-in named by
// --plugin-id (or the first). Null with a message in error on failure.
std::unique_ptr<LoadedPlugin> openPlugin(const ParsedOptions& options, std::string& error);

}  // namespace kit::dunlo
