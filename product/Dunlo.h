#pragma once
// qor::Dunlo: the bass enhancer. It splits off the lows below Frequency, makes harmonics
// of them that small speakers can play, and blends those back in.
#include "kit/plugin/Plugin.h"
#include "product/DunloParams.h"

namespace qor {

class Dunlo : public kit::Plugin {
public:
  static const clap_plugin_descriptor descriptor;
  static constexpr uint32_t hqLatency = 36;  // samples added by the 4x oversampler

  explicit Dunlo(const clap_host* hostRecord);
  ~Dunlo() override;

  void prepare(double rate) override;            // DunloProcess.cpp
  void reset() override;                           // DunloProcess.cpp
  void process(const kit::ProcessBlock& block) override;  // DunloProcess.cpp
  kit::EditorSize defaultEditorSize() const override { return {880.0f, 600.0f}; }
  void buildView(kit::ui::View& view) override;    // DunloView.cpp
  bool resizable() const override { return true; }
  kit::EditorSize minEditorSize() const override { return {880.0f, 520.0f}; }
  // From the live "hq" value: the answer changes at once, the processing at the next
  // activation.
  uint32_t latency() const override;
  std::string_view description() const override;
  std::span<const kit::FactoryPreset> factoryPresets() const override;
};

}  // namespace qor
