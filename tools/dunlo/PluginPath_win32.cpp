#include "tools/dunlo/PluginPath.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace kit::dunlo {

std::optional<std::filesystem::path> executablePath() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  return std::filesystem::path(buffer);
}

// CLAP's per-user folder on Windows: %LOCALAPPDATA%\Programs\Common\CLAP.
std::optional<std::filesystem::path> userClapFolder() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer.data(), DWORD(buffer.size()));
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  return std::filesystem::path(buffer) / L"Programs" / L"Common" / L"CLAP";
}

}  // namespace kit::dunlo
