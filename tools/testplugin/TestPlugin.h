#pragma once

// A plug-in on kit for tests only: the kinds the product does not have (noteEffect
// and instrument) and a sidechain. Its process records every sub-block into a
// ProbeRecord and then passes audio through (instrument: adds 0.25 to the cleared
// output, so a test sees that the frame cleared it first).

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

  ProbeRecord probe;  // audio thread writes inside process; tests read after it
};

}  // namespace kit::testplugin
