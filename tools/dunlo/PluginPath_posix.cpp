#include "tools/dunlo/PluginPath.h"

#include <cstdlib>

namespace kit::dunlo {

std::optional<std::filesystem::path> executablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> userClapFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  return std::filesystem::path(home) / ".clap";
}

}  // namespace kit::dunlo
