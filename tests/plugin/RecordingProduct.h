#pragma once
// A small product on kit::Plugin for testing the framework itself: any kind, optional
// sidechain, a settable latency, and a record of every sub-block it was called for.
#include <xmmintrin.h>

#include <string_view>
#include <vector>

#include "kit/plugin/Plugin.h"

namespace test {

// The ids double as positions in testParams, so keep both in the same order when adding one.
enum TestParam : uint32_t { gain = 0, toggle = 1, mode = 2, secret = 3 };

// 130 two-byte characters: longer than the host's 256-byte name field.
inline constexpr std::string_view secretName =
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
    "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
inline constexpr std::string_view modeLabels[] = {"Soft", "Hard", "Fold"};
inline constexpr kit::Param testParams[] = {
    {.id = gain, .key = "gain", .name = "Gain", .unit = kit::Unit::number, .min = 0, .max = 1, .def = 0.25},
    {.id = toggle,
     .key = "toggle",
     .name = "Toggle",
     .unit = kit::Unit::toggle,
     .min = 0,
     .max = 1,
     .def = 0},
    {.id = mode,
     .key = "mode",
     .name = "Mode",
     .unit = kit::Unit::choice,
     .min = 0,
     .max = 2,
     .def = 0,
     .labels = modeLabels},
    {.id = secret,
     .key = "secret",
     .name = secretName,
     .unit = kit::Unit::percent,
     .min = 0,
     .max = 100,
     .def = 0,
     .hidden = true},
};

// One logged call. Copying the block copies its pointers, not the audio behind them, so later
// writes to those buffers show through. The notes are copied one by one and stay valid after the
// call returns.
struct SubBlock {
  uint32_t offset;  // first frame, from the output pointer
  uint32_t frames;
  double gain;  // parameter value seen
  kit::ProcessBlock block;
  std::vector<kit::Note> notes;
  unsigned mxcsr;
};

inline constexpr clap_plugin_descriptor testDescriptor = {
    CLAP_VERSION_INIT, "test.kit.recording", "Recording", "qor", "", "", "", "0.1", "records", nullptr};

class RecordingProduct : public kit::Plugin {
public:
  RecordingProduct(const clap_host* hostRecord, kit::PluginKind k = kit::PluginKind::effect,
                   bool sidechain = false)
      : kit::Plugin(hostRecord, &testDescriptor, testParams), sidechain_(sidechain) {
    // Assigned in the body because a member of the base class cannot appear in this initializer
    // list.
    kind = k;
    // Room for 4096 entries up front, so that logging up to that many calls does not reallocate
    // this vector in the middle of processing.
    calls.reserve(4096);
  }

  void prepare(double rate) override { prepared.push_back(rate); }
  void process(const kit::ProcessBlock& block) override {
    // The offset is a pointer difference, so outputBase must first be set to the start of the same
    // left output buffer: a sub-block whose out[0] is outputBase + 64 logs 64. The MXCSR register
    // is read before the loop below does any arithmetic, so it holds the floating-point state as
    // the caller left it.
    SubBlock call{static_cast<uint32_t>(block.out[0] - outputBase),
                  block.frames,
                  paramValue(gain),
                  block,
                  std::vector<kit::Note>(block.notes, block.notes + block.noteCount),
                  _mm_getcsr()};
    calls.push_back(std::move(call));
    for (int c = 0; c < 2; ++c)
      for (uint32_t i = 0; i < block.frames; ++i) block.out[c][i] = block.in[c][i] + 1.0f;
  }
  kit::EditorSize defaultEditorSize() const override { return {300, 200}; }
  void buildView(kit::ui::View&) override {}
  // Returns the field as it is at the time of the call, so a test can change the latency on a live
  // instance.
  uint32_t latency() const override { return latencySamples; }
  bool hasSidechain() const override { return sidechain_; }

  std::vector<SubBlock> calls;
  std::vector<double> prepared;
  const float* outputBase = nullptr;
  uint32_t latencySamples = 0;

private:
  bool sidechain_;
};

}  // namespace test
