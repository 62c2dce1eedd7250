// The processing frame's own cost per host process call: a pass-through product that
// does nothing with in-place buffers, 512-frame blocks, with 0 and with 64 parameter
// events (each of which splits the block).
#include <benchmark/benchmark.h>

#include <cstring>

#include "kit/plugin/Plugin.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"

namespace {

// The ids 0 and 1 are the ones the event loop in frame picks with i % 2.
constexpr kit::Param benchParams[] = {
    {.id = 0, .key = "a", .name = "A", .unit = kit::Unit::percent, .min = 0, .max = 100, .def = 50},
    {.id = 1,
     .key = "b",
     .name = "B",
     .unit = kit::Unit::hertz,
     .min = 20,
     .max = 20000,
     .def = 1000,
     .logarithmic = true},
};

constexpr clap_plugin_descriptor descriptor = {
    CLAP_VERSION_INIT, "bench.kit.passthrough", "Pass", "qor", "", "", "", "1", "", nullptr};

class PassThrough : public kit::Plugin {
public:
  PassThrough() : kit::Plugin(nullptr, &descriptor, benchParams) {}
  void prepare(double) override {}
  void process(const kit::ProcessBlock& block) override {
    // With in-place buffers both pointers are equal and the copy is skipped, leaving the frame's
    // own work to be timed.
    for (int c = 0; c < 2; ++c)
      if (block.out[c] != block.in[c]) std::memcpy(block.out[c], block.in[c], sizeof(float) * block.frames);
  }
  kit::EditorSize defaultEditorSize() const override { return {100, 100}; }
  void buildView(kit::ui::View&) override {}
};

// Sets up the plug-in, buffers and event list once, then replays the same block in every
// iteration, so only the process call is timed.
void frame(benchmark::State& state) {
  const auto events = static_cast<uint32_t>(state.range(0));
  constexpr uint32_t frames = 512;
  PassThrough plugin;
  const clap_plugin* record = plugin.clapPlugin();
  record->activate(record, 48000, 1, frames);
  auto buffers = kit::host::AudioBuffers::stereo(frames, true);
  kit::host::InputEvents in;
  // Spreads the events evenly in rising time order: 64 events lie 512 / 64 = 8 frames apart, the
  // last at frame 504. With 0 events the body never runs, so nothing divides by zero.
  for (uint32_t i = 0; i < events; ++i) in.paramValue(i * (frames / events), i % 2, (i % 10) * 10.0);
  kit::host::OutputEvents out;
  const clap_process process = buffers.process(frames, in.list(), out.list());
  for (auto _ : state) benchmark::DoNotOptimize(record->process(record, &process));
  // One iteration is one host block, however many pieces the events cut it into.
  state.counters["blocks/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The argument is the number of parameter events per block, read through state.range(0).
BENCHMARK(frame)->Arg(0)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
