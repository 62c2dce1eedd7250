#pragma once
// A plug-in of three on/off parameters for the widget tests; it builds no view.
#include <array>

#include "kit/plugin/Plugin.h"

namespace kit::test {

inline constexpr std::array<Param, 3> switchParams{{
    {.id = 0, .key = "a", .name = "Alpha", .unit = Unit::toggle, .help = "First switch."},
    {.id = 1, .key = "b", .name = "Beta", .unit = Unit::toggle, .def = 1.0, .help = "Second switch."},
    {.id = 2, .key = "c", .name = "Gamma", .unit = Unit::toggle, .help = "Third switch."},
}};

inline const clap_plugin_descriptor switchDescriptor = {
    CLAP_VERSION_INIT, "test.switches", "qor Switches", "qor", "", "", "", "0.1", "three switches", nullptr};

class SwitchPlugin : public Plugin {
public:
  explicit SwitchPlugin(const clap_host* hostRecord = nullptr,
                        const clap_plugin_descriptor* d = &switchDescriptor)
      : Plugin(hostRecord, d, switchParams) {}
  void prepare(double) override {}
  void process(const ProcessBlock&) override {}
  EditorSize defaultEditorSize() const override { return {400.0F, 300.0F}; }
  void buildView(ui::View&) override {}
};

}  // namespace kit::test
