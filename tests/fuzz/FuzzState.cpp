#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "product/Dunlo.h"
#include "tests/fuzz/FuzzTargets.h"

namespace kit::fuzz {

namespace {

std::unique_ptr<qor::Dunlo> freshPlugin() {
  // No user folder is read: the preset library points at a folder that does not exist.
  static const bool isolated = ::setenv("KIT_PRESETS", "/nonexistent/kit-fuzz", 1) == 0;
  (void)isolated;
  return std::make_unique<qor::Dunlo>(nullptr);
}

bool isLevel(float value, float a, float b, float c) { return value == a || value == b || value == c; }

void requireSane(const Plugin& plugin) {
  for (size_t i = 0; i < plugin.params.count(); ++i) {
    const double value = plugin.params.value(i);
    const Param& param = plugin.params.table()[i];
    require(std::isfinite(value) && value >= param.min && value <= param.max, "parameter in range");
  }
  require(std::isfinite(plugin.zoom) && plugin.zoom >= 0.5 && plugin.zoom <= 3.0, "zoom in range");
  for (const float side : {plugin.editorSize.width, plugin.editorSize.height})
    require(std::isfinite(side) && side >= 0.0f && side <= 16384.0f, "editor size bounded");
  require(isLevel(plugin.glow, 0.0f, 0.5f, 1.0f), "glow is a level");
  require(isLevel(plugin.trails, 0.0f, 0.2f, 0.7f), "trails is a level");
}

}  // namespace

int state(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::unique_ptr<qor::Dunlo> plugin = freshPlugin();
  if (!plugin->loadState(text)) return 0;
  requireSane(*plugin);
  const std::string saved = plugin->saveState();
  const std::unique_ptr<qor::Dunlo> again = freshPlugin();
  require(again->loadState(saved), "a saved state loads");
  require(again->saveState() == saved, "save, load, save gives the same bytes");
  // The other A/B slot came from the same text: played, it is sane too.
  plugin->switchAB();
  requireSane(*plugin);
  return 0;
}

}  // namespace kit::fuzz
