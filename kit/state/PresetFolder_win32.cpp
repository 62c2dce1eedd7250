#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

#include "kit/state/PresetFolder.h"

namespace kit {

// Narrow environment values as the process's code page gives them, turned into a path
// by the platform's narrow-string conversion (the active code page).
std::filesystem::path processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return {};
  try {
    return std::filesystem::path(value);
  } catch (...) {
    return {};  // a value the code page cannot convert counts as unset
  }
}

std::filesystem::path userDataFolder(const EnvironmentLookup& environment) {
  std::filesystem::path appData = environment("APPDATA");
  if (!appData.empty()) return appData;
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length > 0 && length <= MAX_PATH) return std::filesystem::path(std::wstring(buffer, length));
  return ".";
}

}  // namespace kit
