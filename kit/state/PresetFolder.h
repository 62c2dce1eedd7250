#pragma once
// Where user presets live. "KIT_PRESETS" (when not empty) names the root; otherwise the
// root is the user's application-data folder joined with the maker folder ("Oskel", or
// "qor/kit"): "APPDATA" on Windows, the XDG data folder elsewhere, the temporary folder
// as a last resort. The preset folder is the root joined with the plug-in id.
#include <filesystem>
#include <functional>
#include <string_view>

namespace kit {

// Value of an environment variable as a path; empty when unset (or set but empty).
using EnvironmentLookup = std::function<std::filesystem::path(const char* name)>;

// The process environment (narrow strings converted the platform's way).
std::filesystem::path processEnvironment(const char* name);

// The per-user folder that holds the maker folder (platform file): the temporary folder
// as the last fallback, empty when even that cannot be found.
std::filesystem::path userDataFolder(const EnvironmentLookup& environment);

// Empty when no root can be found: a relative fallback would put presets wherever the
// host's current folder happens to be.
std::filesystem::path presetFolder(std::string_view pluginId, std::string_view makerFolder,
                                   const EnvironmentLookup& environment = processEnvironment);

// The maker folder for a descriptor's vendor: "qor/kit" for exactly "qor", else "Oskel".
std::string_view makerFolder(std::string_view vendor);

// The folder of a plug-in from its descriptor's id and vendor (null counts as empty).
// Never throws: a folder that cannot be worked out is empty (nothing lists or saves).
std::filesystem::path presetFolderFor(const char* pluginId, const char* vendor);

}  // namespace kit
