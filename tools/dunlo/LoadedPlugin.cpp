#include "tools/dunlo/LoadedPlugin.h"

#include "tools/dunlo/PluginPath.h"

namespace kit::dunlo {

std::unique_ptr<LoadedPlugin> openPlugin(const ParsedOptions &options, std::string &error) {
  auto loaded = std::make_unique<LoadedPlugin>();
  loaded->path = options.positional.empty() ? defaultPluginPath().string()
                                            : options.positional[0];
  loaded->module = host::Module::load(loaded->path, error);
  if (!loaded->module) return nullptr;
  loaded->host = std::make_unique<host::Host>();
  loaded->instance = host::PluginInstance::create(*loaded->module, loaded->host->clapHost(),
                                                  error, options.value("plugin-id").value_or(""));
  if (!loaded->instance) return nullptr;
  return loaded;
}

} // namespace kit::dunlo
