#pragma once
// kit::ui::Control: a widget bound to one parameter of its plug-in. It answers the
// parameter's id for the context menu and the parameter's help text for help mode.
#include "kit/param/Param.h"
#include "kit/ui/view/Widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

// The base of every parameter widget (knob, toggle, key row); qor::ParamValues are values.
class Control : public Widget {
public:
  // paramId should exist in the plug-in's table; for one that does not, the control
  // shows an empty 0..1 range and the plug-in ignores everything it sends.
  Control(Plugin& plugin, uint32_t paramId, Rect r);

  std::optional<uint32_t> paramAt() const override { return param_.id; }
  std::optional<Help> help() const override;

  const Param& param() const { return param_; }

protected:
  Plugin& plugin_;
  const Param param_;  // a copy of the plug-in's record (its texts stay in the table)
};

}  // namespace kit::ui
