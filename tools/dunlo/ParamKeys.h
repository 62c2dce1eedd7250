#pragma once

// The plug-in's parameters by the keys of its saved state ("small_speaker"): the keys
// a command line sets, with their ranges and value texts as the plug-in gives them,
// and "key=value" read as a person types it.

#include <clap/clap.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/host/PluginInstance.h"

namespace kit::dunlo {

struct ParamKey {
  std::string key;  // as the state text writes it
  clap_param_info_t info{};
  std::string minText, maxText, defaultText;  // the plug-in's own texts
  std::vector<std::string> steps;             // every value's text of a stepped parameter
};

// In parameter order: the parameter lines of the saved state come first and name them;
// a plug-in without state gets the lower-case names with "_" for spaces.
std::vector<ParamKey> parameterKeys(const host::PluginInstance& plugin);

// One line per key, each beginning with indent: key, name, range or values, default.
std::string keyListing(const std::vector<ParamKey>& keys, const std::string& indent);

// The key a person typed: exact, or in another letter case, with spaces for
// underscores, or by the parameter's name. Null with a message that lists the keys and
// suggests the nearest.
const ParamKey* findKey(const std::vector<ParamKey>& keys, const std::string& typed, std::string& error);

struct ParamSetting {
  const ParamKey* key = nullptr;
  double value = 0;     // plain, inside the range
  std::string warning;  // "frequency=300 Hz is above 200 Hz; using 200 Hz" when clamped
};

// "key=value": a plain number, or a value text the plug-in reads ("120 Hz", "on").
// Nullopt with a message when the key is unknown or the value cannot be read.
std::optional<ParamSetting> readSetting(const host::PluginInstance& plugin, const std::vector<ParamKey>& keys,
                                        const std::string& setting, std::string& error);

// The "key=value" texts of the parameters away from their defaults, in the plug-in's
// texts ("amount=70 %, hq=On"); empty at the defaults.
std::string changedSettings(const host::PluginInstance& plugin, const std::vector<ParamKey>& keys);

// The name of the preset the plug-in has loaded, from its saved state; empty for none.
std::string presetNameOf(const host::PluginInstance& plugin);

}  // namespace kit::dunlo
