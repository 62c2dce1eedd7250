#pragma once
// kit::ui::paramMenu: a parameter's context menu: the plug-in's own "Reset to" entry,
// then the entries the host adds through its context-menu extension. The editor's part
// of the plug-in, so it lives with the editor. Main thread only.
#include <cstdint>
#include <vector>

#include "kit/ui/view/MenuItem.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

// Empty for an unknown id. A chosen host entry is performed on the host later, looking
// its extension up again.
std::vector<MenuItem> paramMenu(Plugin& plugin, uint32_t id);

}  // namespace kit::ui
