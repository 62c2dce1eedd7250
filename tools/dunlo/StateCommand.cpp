// dunlo state [--preset NAME|FILE] [--state FILE] [key=value ...]: prints the bytes the
// plug-in saves after taking the state, then the preset, then the values, each as a
// host would hand them over; the output is fit for --state.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dunlo/Command.h"
#include "tools/dunlo/LoadedPlugin.h"
#include "tools/dunlo/ParamKeys.h"
#include "tools/dunlo/StateOptions.h"
#include "tools/host/Events.h"

namespace kit::dunlo {

namespace {

bool applyValues(const host::PluginInstance& plugin, const std::vector<std::string>& settings,
                 std::string& error) {
  const std::vector<ParamKey> keys = parameterKeys(plugin);
  host::InputEvents events;
  for (const std::string& text : settings) {
    const auto setting = readSetting(plugin, keys, text, error);
    if (!setting) return false;
    if (!setting->warning.empty()) std::fprintf(stderr, "dunlo state: %s\n", setting->warning.c_str());
    events.paramValue(0, setting->key->info.id, setting->value);
  }
  host::OutputEvents out;
  plugin.flush(events, out);
  return true;
}

}  // namespace

int runState(const ParsedOptions& options) {
  // Positional arguments are settings; the module comes from --plugin.
  ParsedOptions pluginOptions = options;
  pluginOptions.positional.clear();
  if (const auto path = options.value("plugin")) pluginOptions.positional.push_back(*path);
  std::string error;
  const auto loaded = openPlugin(pluginOptions, error);
  if (!loaded) {
    std::fprintf(stderr, "dunlo state: %s\n", error.c_str());
    return 1;
  }
  const host::PluginInstance& plugin = *loaded->instance;
  if (!applyStateOptions(*loaded->instance, options, error) ||
      !applyValues(plugin, options.positional, error)) {
    std::fprintf(stderr, "dunlo state: %s\n", error.c_str());
    return 1;
  }
  const auto saved = plugin.saveState();
  if (!saved) {
    std::fprintf(stderr, "dunlo state: the plug-in did not save its state\n");
    return 1;
  }
  std::fwrite(saved->data(), 1, saved->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kit::dunlo
