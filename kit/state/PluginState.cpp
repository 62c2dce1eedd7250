// The settings history and the saved state of kit::Plugin. For now: change brackets
// count their depth, and the plug-in offers no "clap.state".
#include "kit/plugin/Plugin.h"

namespace kit {

const void* Plugin::stateExtension() { return nullptr; }

void Plugin::saveExtraNumbers(std::vector<StateNumber>&) const {}
void Plugin::loadExtraNumbers(const std::vector<StateNumber>&) {}
void Plugin::saveExtraStrings(std::vector<StateString>&) const {}
void Plugin::loadExtraStrings(const std::vector<StateString>&) {}

void Plugin::beginChange() { ++changeDepth; }

void Plugin::endChange() {
  if (changeDepth > 0) --changeDepth;
}

void Plugin::endAllChanges() { changeDepth = 0; }
void Plugin::undo() {}
void Plugin::redo() {}
std::string Plugin::saveState() const { return {}; }
bool Plugin::loadState(std::string_view) { return false; }

}  // namespace kit
