#pragma once
// qor::Dunlo: the bass enhancer. It splits off the lows below Frequency, makes harmonics
// of them that small speakers can play, and blends those back in.
#include <memory>

#include "kit/plugin/Plugin.h"
#include "kit/plugin/SignalHistory.h"
#include "product/DunloParams.h"
#include "product/dsp/BassEngine.h"

namespace qor {

// The editor's colours (and those of the pictures dunlo render draws).
inline constexpr kit::Theme dunloTheme{"dunlo", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110};

// The editor's factory and the capture tool, for the entry (DunloEditor.cpp); nothing
// in a build without the editor (DunloView.cpp).
void installEditor();

class Dunlo : public kit::Plugin {
public:
  static const clap_plugin_descriptor descriptor;

  explicit Dunlo(const clap_host* hostRecord);
  ~Dunlo() override;

  void prepare(double rate) override;                     // DunloProcess.cpp
  void reset() override;                                  // DunloProcess.cpp
  void process(const kit::ProcessBlock& block) override;  // DunloProcess.cpp
  kit::EditorSize defaultEditorSize() const override { return {880.0f, 600.0f}; }
  void buildView(kit::ui::View& view) override;  // DunloEditor.cpp, DunloView.cpp
  // The host's modulation as the knobs and the Frequency line show it; none without the
  // editor.
  kit::LiveValueSource* liveValues() override;  // DunloEditor.cpp, DunloView.cpp
  bool resizable() const override { return true; }
  kit::EditorSize minEditorSize() const override { return {880.0f, 520.0f}; }
  // From the live "hq" value: the answer changes at once, the processing at the next
  // activation.
  uint32_t latency() const override;
  uint32_t tail() const override;
  std::string_view description() const override;
  std::span<const kit::FactoryPreset> factoryPresets() const override;
  // The same list without an instance (preset discovery).
  static std::span<const kit::FactoryPreset> factoryPresetList();

  // The analysis feed of the editor's spectra (written on the audio thread by process,
  // read by the editor): the mono input before processing, and the harmonics added.
  kit::SignalHistory inputHistory;
  kit::SignalHistory harmonicsHistory;

  // The build of the signal path this instance runs: "sse" or "avx2".
  const char* instructionSet() const { return engine.instructionSet(); }

private:
  // Hands the engine's per-chunk feeds to the two histories (audio thread).
  struct HistoryFeed final : FeedSink {
    kit::SignalHistory& inputRing;
    kit::SignalHistory& harmonicsRing;
    HistoryFeed(kit::SignalHistory& in, kit::SignalHistory& added) : inputRing(in), harmonicsRing(added) {}
    virtual ~HistoryFeed() = default;
    void input(const float* mono, uint32_t frames) override { inputRing.write(mono, frames); }
    void harmonics(const float* mono, uint32_t frames) override { harmonicsRing.write(mono, frames); }
  };
  Controls controls() const;  // the nine plain values, read now

  BassEngine engine;
  HistoryFeed feed{inputHistory, harmonicsHistory};
  std::shared_ptr<kit::LiveValueSource> liveSource_;  // made by the first liveValues()
};

}  // namespace qor
