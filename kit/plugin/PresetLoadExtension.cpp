// The CLAP preset-load extension ("clap.preset-load/2"): a host loads a preset that the
// preset discovery factory listed, a factory preset by its name or a user file by its
// path. Main thread; the host hears of the result through its own preset-load extension
// (a load also asks it to rescan the values).
#include <clap/ext/preset-load.h>

#include <cstring>
#include <string>

#include "kit/plugin/Plugin.h"
#include "kit/state/LoosePresetFile.h"

namespace kit {
namespace {

bool isFactoryPreset(const Plugin& plugin, std::string_view name) {
  for (const FactoryPreset& preset : plugin.factoryPresets())
    if (preset.name == name) return true;
  return false;
}

const clap_host_preset_load* hostPresetLoad(const Plugin& plugin) {
  if (const void* ext = plugin.hostExtension(CLAP_EXT_PRESET_LOAD))
    return static_cast<const clap_host_preset_load*>(ext);
  return static_cast<const clap_host_preset_load*>(plugin.hostExtension(CLAP_EXT_PRESET_LOAD_COMPAT));
}

}  // namespace

const clap_plugin_preset_load& Plugin::presetLoadExtension() {
  static const clap_plugin_preset_load extension = {
      [](const clap_plugin* clap, uint32_t kind, const char* location, const char* key) -> bool {
        Plugin* plugin = from(clap);
        if (!plugin) return false;
        try {
          std::string error;
          {
            // The values rescan comes once the preset is in, before the host hears the result.
            const Plugin::HostCall call(*plugin);
            if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
              // The key names a factory preset; a user file of that name is not loaded here.
              if (!key || !isFactoryPreset(*plugin, key) || !plugin->loadPreset(key))
                error = "no such factory preset";
            } else if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location) {
              const std::filesystem::path path(std::u8string(reinterpret_cast<const char8_t*>(location)));
              const LoosePresetFile file = readLoosePresetFile(path);
              if (file.error == PresetFileError::none)
                plugin->applyPresetText(file.text, file.name);
              else
                error = describe(file.error);
            } else {
              error = "unknown location";
            }
          }
          const clap_host_preset_load* host = hostPresetLoad(*plugin);
          if (!error.empty()) {
            if (host && host->on_error) host->on_error(plugin->host, kind, location, key, 0, error.c_str());
            return false;
          }
          if (host && host->loaded) host->loaded(plugin->host, kind, location, key);
          return true;
        } catch (...) {
          return false;
        }
      }};
  return extension;
}

}  // namespace kit
