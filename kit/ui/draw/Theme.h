#pragma once
// The current theme: one colour set (kit::Theme, chosen by the plug-in) that all
// drawing helpers and widgets read. The window sets it to its plug-in's theme at the
// start of every frame, so two editors of different plug-ins each draw in their own.
// A plain global on the host's user-interface thread.
#include "kit/plugin/Theme.h"

namespace kit::ui {

using kit::Theme;

// The framework's default colour set ("graphite").
const Theme& defaultTheme();
const Theme& currentTheme();
// Null keeps the default theme.
void setCurrentTheme(const Theme* theme);

}  // namespace kit::ui
