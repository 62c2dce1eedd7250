#pragma once
// kit::ui::Toggles: a key row whose keys switch on/off parameters; each press is one
// gesture and one undo step. kit::ui::Toggle: such a row with exactly one key.
#include "kit/ui/widgets/KeyRow.h"

namespace kit::ui {

class Toggles : public KeyRow {
public:
  using KeyRow::KeyRow;
  // On: the parameter's current value is above 0.5.
  bool isOn(size_t index) const override;
  void pressKey(size_t index) override;
};

class Toggle : public Toggles {
public:
  // An empty caption shows the parameter's name.
  Toggle(Plugin& plugin, uint32_t paramId, Rect r, std::string caption = {});
};

}  // namespace kit::ui
