#pragma once

// Where dunlo finds the plug-in when no path is given: the Dunlo.clap built beside
// the tool (build/<preset>/Dunlo.clap for build/<preset>/tools/dunlo/dunlo), else the
// per-user CLAP folder. The platform parts live in PluginPath_<platform>.cpp.

#include <filesystem>
#include <optional>

namespace kit::dunlo {

// The running executable's own path, if the platform tells.
std::optional<std::filesystem::path> executablePath();
// The per-user folder CLAP hosts search (~/.clap on Linux), if known.
std::optional<std::filesystem::path> userClapFolder();

// The default plug-in path: the first of the candidates above that exists, else
// the per-user path (so the error names where it was looked for).
std::filesystem::path defaultPluginPath();

}  // namespace kit::dunlo
