#include "kit/ui/view/MenuItem.h"

#include <utility>

namespace kit::ui {

MenuItem entry(std::string label, std::function<void()> action, bool enabled) {
  return {MenuItemKind::entry, std::move(label), enabled, false, std::move(action), {}};
}

MenuItem check(std::string label, bool checked, std::function<void()> action, bool enabled) {
  return {MenuItemKind::check, std::move(label), enabled, checked, std::move(action), {}};
}

MenuItem separator() { return {MenuItemKind::separator, {}, true, false, {}, {}}; }

MenuItem header(std::string label) { return {MenuItemKind::header, std::move(label), false, false, {}, {}}; }

MenuItem submenu(std::string label, std::vector<MenuItem> children, bool enabled) {
  return {MenuItemKind::submenu, std::move(label), enabled, false, {}, std::move(children)};
}

}  // namespace kit::ui
