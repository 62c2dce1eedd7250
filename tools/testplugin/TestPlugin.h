#pragma once

// A plug-in on kit for tests only: the kinds the product does not have (noteEffect
// and instrument) and a sidechain. Its process records every sub-block into a
// ProbeRecord and then passes audio through (instrument: adds 0.25 to the cleared
// output, so a test sees that the frame cleared it first). Its editor offers live values
// on its knob, which the product never does.

#include <cstdint>
#include <memory>

#include "kit/plugin/Plugin.h"
#include "tools/testplugin/Probe.h"

namespace kit::testplugin {

// The editor's factory and the capture tool, for the entry and for tests that open the
// editor in process (TestPluginEditor.cpp); nothing without the editor (TestPluginView.cpp).
void installEditor();

class TestPlugin : public Plugin {
public:
  TestPlugin(const clap_host* hostRecord, const clap_plugin_descriptor* descriptor, PluginKind pluginKind);

  static const clap_plugin_descriptor noteEffectDescriptor;
  static const clap_plugin_descriptor instrumentDescriptor;

  void prepare(double rate) override;
  void process(const ProcessBlock& block) override;
  EditorSize defaultEditorSize() const override { return {400.0f, 300.0f}; }
  void buildView(ui::View& view) override;  // TestPluginView.cpp
  bool hasSidechain() const override { return true; }
  // The editor build's source shows `modulation` on the "level" knob; null without the editor.
  LiveValueSource* liveValues() override;  // TestPluginEditor.cpp, TestPluginView.cpp

  // What modulates "level", in normalised units; tests set it on the main thread. A
  // "modulation" payload dropped on the knob assigns it.
  struct Modulation {
    bool assigned = false;
    double lower = -0.1, upper = 0.2;  // offsets of the assignments' range
    double live = -1.0;                // the value played now; negative: none
    uint32_t drops = 0;
  } modulation;

  ProbeRecord probe;  // audio thread writes inside process; tests read after it

private:
  std::shared_ptr<LiveValueSource> liveSource_;  // made by the first liveValues()
};

}  // namespace kit::testplugin
