#include "kit/ui/Theme.h"

namespace kit::ui {
namespace {
// A plain global: every editor of the process draws on the host's user-interface
// thread, one frame at a time, and sets its own theme at the start of each frame.
const Theme* current = &defaultTheme;
} // namespace

const Theme& currentTheme() { return *current; }

void setCurrentTheme(const Theme* theme) { current = theme ? theme : &defaultTheme; }

} // namespace kit::ui
