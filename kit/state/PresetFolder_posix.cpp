#include <cstdlib>

#include "kit/state/PresetFolder.h"

namespace kit {

std::filesystem::path processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::filesystem::path(value) : std::filesystem::path();
}

// The XDG data folder survives a reboot, unlike the temporary folder: $XDG_DATA_HOME
// when it is absolute (the XDG rule: relative values are ignored), else
// $HOME/.local/share.
std::filesystem::path userDataFolder(const EnvironmentLookup& environment) {
  const std::filesystem::path xdg = environment("XDG_DATA_HOME");
  if (xdg.is_absolute()) return xdg;
  const std::filesystem::path home = environment("HOME");
  if (home.is_absolute()) return home / ".local" / "share";
  const std::filesystem::path temporary = environment("TMPDIR");
  if (temporary.is_absolute()) return temporary;
  return "/tmp";
}

}  // namespace kit
