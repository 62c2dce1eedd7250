#include "kit/ui/widgets/Toggles.h"

#include "kit/plugin/Plugin.h"

namespace kit::ui {

bool Toggles::isOn(size_t index) const { return plugin_.paramValue(keys()[index].param->id) > 0.5; }

void Toggles::pressKey(size_t index) {
  const uint32_t id = keys()[index].param->id;
  const double next = isOn(index) ? 0.0 : 1.0;
  plugin_.beginGesture(id);
  plugin_.setParam(id, next);
  plugin_.endGesture(id);
}

Toggle::Toggle(Plugin& plugin, uint32_t paramId, Rect r, std::string caption)
    : Toggles(plugin, r, std::initializer_list<KeySpec>{{paramId, std::move(caption)}}) {}

}  // namespace kit::ui
