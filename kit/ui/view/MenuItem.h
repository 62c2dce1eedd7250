#pragma once
// kit::ui::MenuItem: one entry of a context menu (an action, a check, a separator, a
// header or a submenu with its own items), and the makers that build them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit::ui {

// The numeric values are part of the interface.
enum class MenuItemKind : uint8_t { entry = 0, check = 1, separator = 2, header = 3, submenu = 4 };

struct MenuItem {
  MenuItemKind kind = MenuItemKind::entry;
  std::string label;  // empty for separators
  bool enabled = true;
  bool checked = false;          // check items: the light is lit
  std::function<void()> action;  // run when chosen; may be empty
  std::vector<MenuItem> children;
};

MenuItem entry(std::string label, std::function<void()> action, bool enabled = true);
MenuItem check(std::string label, bool checked, std::function<void()> action, bool enabled = true);
MenuItem separator();
MenuItem header(std::string label);
MenuItem submenu(std::string label, std::vector<MenuItem> children, bool enabled = true);

}  // namespace kit::ui
