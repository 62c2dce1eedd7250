#pragma once

// --state FILE and --preset NAME|FILE: state texts handed to the plug-in through
// "clap.state" as a host would, the state first, then the preset. Used by every command
// that runs the plug-in (state, render).

#include <string>

#include "tools/dunlo/Options.h"
#include "tools/host/PluginInstance.h"

namespace kit::dunlo {

// Loads what the options ask for. False with a message in error when a file cannot be
// read, a preset is unknown, or the plug-in refuses a text.
bool applyStateOptions(host::PluginInstance& plugin, const ParsedOptions& options, std::string& error);

// The text of a preset: a factory preset by name, else a user preset by name, else a
// file; a named preset also carries its name. Nothing, with a message, when unknown.
std::optional<std::string> presetStateText(const std::string& nameOrFile, std::string& error);

}  // namespace kit::dunlo
