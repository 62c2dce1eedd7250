#pragma once
// A menu's items as text, for comparing whole menus in tests: "kind label" lines, nested
// items indented by two spaces, "(disabled)" and "(checked)" as suffixes.
#include <string>
#include <vector>

#include "kit/ui/view/MenuItem.h"

namespace kit::ui {

inline void describe(const std::vector<MenuItem>& items, std::vector<std::string>& out,
                     const std::string& indent = "") {
  static const char* const kinds[] = {"entry", "check", "separator", "header", "submenu"};
  for (const MenuItem& item : items) {
    std::string line = indent + kinds[static_cast<int>(item.kind)];
    if (!item.label.empty()) line += " " + item.label;
    if (!item.enabled) line += " (disabled)";
    if (item.checked) line += " (checked)";
    out.push_back(line);
    describe(item.children, out, indent + "  ");
  }
}

inline std::vector<std::string> describe(const std::vector<MenuItem>& items) {
  std::vector<std::string> out;
  describe(items, out);
  return out;
}

}  // namespace kit::ui
