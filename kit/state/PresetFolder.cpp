/*
 * Builds a plug-in's preset folder from an environment override or the user's data folder, and
 * turns exceptions into an empty path for callers that start from a descriptor.
 */
#include "kit/state/PresetFolder.h"

namespace kit {

std::filesystem::path presetFolder(std::string_view pluginId, std::string_view makerFolder,
                                   const EnvironmentLookup& environment) {
  std::filesystem::path root = environment("KIT_PRESETS");
  if (root.empty()) {
    root = userDataFolder(environment);
    if (root.empty()) return {};
    // "qor/kit" names two nested folders: append them one by one so the platform's
    // separator is used.
    while (!makerFolder.empty()) {
      // For "qor/kit" the first pass appends "qor" and keeps "kit"; the second finds no slash,
      // appends "kit" and empties the view, which ends the loop.
      const std::size_t slash = makerFolder.find('/');
      const std::string_view part = makerFolder.substr(0, slash);
      if (!part.empty()) root /= std::filesystem::path(std::string(part));
      makerFolder = slash == std::string_view::npos ? std::string_view{} : makerFolder.substr(slash + 1);
    }
  }
  return root / std::filesystem::path(std::string(pluginId));
}

std::string_view makerFolder(std::string_view vendor) { return vendor == "qor" ? "qor/kit" : "Oskel"; }

std::filesystem::path presetFolderFor(const char* pluginId, const char* vendor) {
  try {
    return presetFolder(pluginId ? pluginId : "", makerFolder(vendor ? vendor : ""));
  } catch (...) {
    return {};
  }
}

}  // namespace kit
