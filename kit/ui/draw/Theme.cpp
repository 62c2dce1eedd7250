#include "kit/ui/draw/Theme.h"

namespace kit::ui {
namespace {
const Theme* current = nullptr;  // null: the default
}  // namespace

const Theme& defaultTheme() {
  static const Theme* const theme = findTheme(defaultThemeName);
  return theme ? *theme : themes().front();
}

const Theme& currentTheme() { return current ? *current : defaultTheme(); }

void setCurrentTheme(const Theme* theme) { current = theme; }

}  // namespace kit::ui
