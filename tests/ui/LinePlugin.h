#pragma once
// A plug-in with two frequency parameters for the stage and line tests; it builds no view.
#include <array>

#include "kit/plugin/Plugin.h"

namespace kit::test {

// One frequency parameter as the product has it (40 to 200 Hz, 100 by default) and a
// second one.
inline constexpr std::array<Param, 2> lineParams{{
    {.id = 0,
     .key = "frequency",
     .name = "Frequency",
     .unit = Unit::hertz,
     .min = 40.0,
     .max = 200.0,
     .def = 100.0,
     .logarithmic = true},
    {.id = 1, .key = "other", .name = "Other", .unit = Unit::hertz, .min = 40.0, .max = 200.0, .def = 50.0},
}};
inline const clap_plugin_descriptor lineDescriptor = {
    CLAP_VERSION_INIT, "test.lines", "qor Lines", "qor", "", "", "", "0.1", "a frequency", nullptr};

class LinePlugin : public Plugin {
public:
  explicit LinePlugin(const clap_host* h = nullptr) : Plugin(h, &lineDescriptor, lineParams) {}
  void prepare(double) override {}
  void process(const ProcessBlock&) override {}
  EditorSize defaultEditorSize() const override { return {880.0F, 600.0F}; }
  void buildView(ui::View&) override {}
};

}  // namespace kit::test
