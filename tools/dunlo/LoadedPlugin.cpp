#include "tools/dunlo/LoadedPlugin.h"

#include "tools/dunlo/PluginPath.h"

namespace kit::dunlo {

std::unique_ptr<LoadedPlugin> openPlugin(const ParsedOptions& options, std::string& error) {
  auto loaded = std::make_unique<LoadedPlugin>();
  if (options.positional.empty()) {
    const std::u8string utf8 = defaultPluginPath().u8string();  // paths are UTF-8 here
    loaded->path.assign(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  } else {
    loaded->path = options.positional[0];
  }
  loaded->module = host::Module::load(loaded->path, error);
  if (!loaded->module) return nullptr;
  loaded->host = std::make_unique<host::Host>();
  loaded->instance = host::PluginInstance::create(*loaded->module, loaded->host->clapHost(), error,
                                                  options.value("plugin-id").value_or(""));
  if (!loaded->instance) return nullptr;
  return loaded;
}

}  // namespace kit::dunlo
