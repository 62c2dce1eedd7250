#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "kit/state/PresetFolder.h"

namespace kit {

// Read as UTF-16, so a folder name outside the active code page survives exactly (the
// narrow route would give the same path for every name the code page can spell).
std::filesystem::path processEnvironment(const char* name) {
  const std::wstring wideName(name, name + std::char_traits<char>::length(name));  // ASCII names
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (length == 0) return {};
  std::wstring value(length, L'\0');
  const DWORD written = GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
  if (written == 0 || written >= length) return {};
  value.resize(written);
  return std::filesystem::path(value);
}

std::filesystem::path userDataFolder(const EnvironmentLookup& environment) {
  std::filesystem::path appData = environment("APPDATA");
  if (!appData.empty()) return appData;
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length > 0 && length <= MAX_PATH) return std::filesystem::path(std::wstring(buffer, length));
  return {};
}

}  // namespace kit
