#include "tools/dunlo/PluginPath.h"

namespace kit::dunlo {

std::filesystem::path defaultPluginPath() {
  std::error_code ec;
  if (const auto exe = executablePath()) {
    const auto beside = exe->parent_path() / ".." / ".." / "Dunlo.clap";
    if (std::filesystem::exists(beside, ec)) return beside.lexically_normal();
  }
  if (const auto folder = userClapFolder()) return *folder / "Dunlo.clap";
  return "Dunlo.clap";
}

}  // namespace kit::dunlo
