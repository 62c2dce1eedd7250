#pragma once
// qor::Dunlo: the bass enhancer. It splits off the lows below Frequency, makes harmonics
// of them that small speakers can play, and blends those back in.
#include <atomic>
#include <memory>
#include <vector>

#include "kit/plugin/Plugin.h"
#include "kit/plugin/SignalHistory.h"
#include "product/DunloParams.h"
#include "product/dsp/SignalPath.h"

namespace qor {

// The editor's colours (and those of the pictures dunlo render draws).
inline constexpr kit::Theme dunloTheme{"dunlo", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110};

// The editor's factory and the capture tool, for the entry (DunloEditor.cpp); nothing
// in a build without the editor (DunloWithoutEditor.cpp).
void installEditor();

class Dunlo : public kit::Plugin {
public:
  static const clap_plugin_descriptor descriptor;

  explicit Dunlo(const clap_host* hostRecord);
  ~Dunlo() override;

  void prepare(double rate) override;
  void reset() override;
  void process(const kit::ProcessBlock& block) override;
  kit::EditorSize defaultEditorSize() const override { return {880.0f, 600.0f}; }
  void buildView(kit::ui::View& view) override;  // DunloEditor.cpp, DunloWithoutEditor.cpp
  // The host's modulation as the knobs and the Frequency line show it; none without the
  // editor.
  kit::LiveValueSource* liveValues() override;  // DunloEditor.cpp, DunloWithoutEditor.cpp
  bool resizable() const override { return true; }
  kit::EditorSize minEditorSize() const override { return {880.0f, 520.0f}; }
  // From the live "hq" value: the answer changes at once, the processing at the next
  // activation.
  uint32_t latency() const override;
  uint32_t tail() const override;
  std::string_view description() const override;
  bool acceptsSampleRate(double rate) const override { return SignalPath::supportsRate(rate); }
  std::span<const kit::FactoryPreset> factoryPresets() const override;
  // The same list without an instance (preset discovery).
  static std::span<const kit::FactoryPreset> factoryPresetList();

  // The analysis feed of the editor's spectra (written on the audio thread by process,
  // read by the editor): the mono input before processing, and the harmonics added.
  kit::SignalHistory inputHistory;
  kit::SignalHistory harmonicsHistory;
  // The meters' feed: the mono output as it leaves (the phone readout's other half), and
  // the largest sample of either channel, in and out, since the editor last took them
  // (takePeaks).
  kit::SignalHistory outputHistory;
  std::atomic<float> inputPeak{0.0f}, outputPeak{0.0f};
  // The two spectra as the editor last showed them (main thread): a rebuilt or reopened
  // editor starts from them, so a frozen picture holds while the plug-in lives.
  std::vector<float> inputSpectrum, harmonicsSpectrum;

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
  ParamValues currentValues() const;  // every parameter's plain value, read now

  SignalPath engine;
  HistoryFeed feed{inputHistory, harmonicsHistory};
  std::shared_ptr<kit::LiveValueSource> liveSource_;  // made by the first liveValues()
};

}  // namespace qor
