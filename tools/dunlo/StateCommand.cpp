// dunlo state [--preset NAME|FILE] [--state FILE] [key=value ...]: prints the bytes the
// plug-in saves after taking the state, then the preset, then the values, each as a
// host would hand them over; the output is fit for --state.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dunlo/Command.h"
#include "tools/dunlo/LoadedPlugin.h"
#include "tools/dunlo/StateOptions.h"
#include "tools/host/Events.h"

namespace kit::dunlo {

namespace {

// The parameter keys in parameter order: the first lines of a saved state name them.
std::vector<std::string> parameterKeys(const host::PluginInstance& plugin) {
  std::vector<std::string> keys;
  const std::string saved = plugin.saveState().value_or("");
  size_t line = saved.find('\n');
  while (line != std::string::npos && keys.size() < plugin.paramCount()) {
    const size_t end = saved.find('\n', line + 1);
    const std::string entry = saved.substr(line + 1, end - line - 1);
    keys.push_back(entry.substr(0, entry.find('=')));
    line = end;
  }
  return keys;
}

// A plain number as it stands, or the plug-in's reading of a value text ("on", "-6 dB").
std::optional<double> readValue(const host::PluginInstance& plugin, clap_id id, const std::string& text) {
  double number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(number)) return number;
  const auto value = plugin.textValue(id, text);
  if (value && std::isfinite(*value)) return value;
  return std::nullopt;
}

bool applyValues(const host::PluginInstance& plugin, const std::vector<std::string>& settings,
                 std::string& error) {
  const std::vector<std::string> keys = parameterKeys(plugin);
  host::InputEvents events;
  for (const std::string& setting : settings) {
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      error = "expected key=value, got \"" + setting + "\"";
      return false;
    }
    const std::string key = setting.substr(0, equals), text = setting.substr(equals + 1);
    size_t index = 0;
    while (index < keys.size() && keys[index] != key) ++index;
    const auto info = index < keys.size() ? plugin.paramInfo(static_cast<uint32_t>(index)) : std::nullopt;
    if (!info) {
      error = "unknown parameter \"" + key + "\"";
      return false;
    }
    const auto value = readValue(plugin, info->id, text);
    if (!value) {
      error = key + ": cannot read the value \"" + text + "\"";
      return false;
    }
    events.paramValue(0, info->id, *value);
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
