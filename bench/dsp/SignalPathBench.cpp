// Cost of the signal path per stereo frame at 48 kHz in 512-frame blocks on a bass-rich
// signal, beside a peer bass enhancer (LV2) timed on the same signal in the same run.
// Every figure is printed as nanoseconds per frame and as a ratio to the peer. On a busy
// machine run it as: dunlo_dsp_bench --benchmark_repetitions=15
//   --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// (the ratios then come from the medians).

#include "bench/dsp/BenchSignal.h"
#include "bench/dsp/Lv2Peer.h"
#include "kit/plugin/SignalHistory.h"
#include "product/dsp/SignalPath.h"
#include "product/dsp/ParamValues.h"
#include "tests/dsp/FlushToZero.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 512;
const char* const kPeerUri = "http://calf.sourceforge.net/plugins/BassEnhancer";
const char* const kPeerName = "peer/calf_bass_enhancer";

// The engine's feeds go into two rings, as the plug-in's do.
struct RingFeed final : qor::FeedSink {
  virtual ~RingFeed() = default;
  kit::SignalHistory inputRing, harmonicsRing;
  void input(const float* mono, std::uint32_t n) override { inputRing.write(mono, n); }
  void harmonics(const float* mono, std::uint32_t n) override { harmonicsRing.write(mono, n); }
};

void runEngine(benchmark::State& state, qor::ParamValues controls,
               qor::InstructionSet set = qor::loadedInstructionSet(), double rate = kRate) {
  ScopedFlushToZero ftz;
  const BenchSignal& signal = BenchSignal::get();
  qor::SignalPath engine(set);
  engine.prepare(rate, controls);
  auto feed = std::make_unique<RingFeed>();
  std::vector<float> outL(kBlock), outR(kBlock);
  float* out[2] = {outL.data(), outR.data()};
  std::size_t at = 0;
  for (auto _ : state) {
    const float* in[2] = {signal.left.data() + at, signal.right.data() + at};
    engine.processStereo(in, out, kBlock, controls, feed.get());
    benchmark::DoNotOptimize(outL.data());
    at = (at + kBlock) % signal.frames();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
}

// The defaults without Reach: the path every figure before Reach timed. A new instance
// (Reach 100) is engine/reach_100.
qor::ParamValues plain() {
  qor::ParamValues c;
  c.reach = 0.0;
  return c;
}

void engineNormal(benchmark::State& s) { runEngine(s, plain()); }
void engineHq(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.hq = 1.0;
  runEngine(s, c);
}
// The SSE build beside the one chosen at load (AVX2 where the processor has it).
void engineNormalSse(benchmark::State& s) { runEngine(s, plain(), qor::InstructionSet::sse); }
void engineHqSse(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.hq = 1.0;
  runEngine(s, c, qor::InstructionSet::sse);
}
void engineHqSmallSpeakerDelta(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.hq = 1.0;
  c.smallSpeaker = 1.0;
  c.delta = 1.0;
  runEngine(s, c);
}
void engineSmallSpeakerDelta(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.smallSpeaker = 1.0;
  c.delta = 1.0;
  runEngine(s, c);
}
// Above 50 kHz the filter sections run in double (the same signal, read as 96 kHz).
void engine96k(benchmark::State& s) { runEngine(s, plain(), qor::loadedInstructionSet(), 96000.0); }
void engineHq96k(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.hq = 1.0;
  runEngine(s, c, qor::loadedInstructionSet(), 96000.0);
}
// The stages after Mix and Delta, each on alone and all three on.
void engineOutput(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.output = -3.0;
  runEngine(s, c);
}
void engineClipGuard(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.clipGuard = 1.0;
  runEngine(s, c);
}
void engineMatch(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.match = 1.0;
  runEngine(s, c);
}
void engineAllOn(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.output = 6.0;
  c.clipGuard = 1.0;
  c.match = 1.0;
  runEngine(s, c);
}
void engineHqAllOn(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.hq = 1.0;
  c.output = 6.0;
  c.clipGuard = 1.0;
  c.match = 1.0;
  runEngine(s, c);
}
// Mono Bass on, beside engine/normal and engine/hq (off).
void engineMonoBass(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.monoBass = 1.0;
  runEngine(s, c);
}
void engineHqMonoBass(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.hq = 1.0;
  c.monoBass = 1.0;
  runEngine(s, c);
}
// Reach at 50 and 100 beside engineNormal (Reach 0), and in HQ.
void engineReach(benchmark::State& s, double reach, double hq) {
  qor::ParamValues c = plain();
  c.reach = reach;
  c.hq = hq;
  runEngine(s, c);
}
void engineReachHalf(benchmark::State& s) { engineReach(s, 50.0, 0.0); }
void engineReachFull(benchmark::State& s) { engineReach(s, 100.0, 0.0); }
void engineReachFullSse(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.reach = 100.0;
  runEngine(s, c, qor::InstructionSet::sse);
}
void engineHqReachFull(benchmark::State& s) { engineReach(s, 100.0, 1.0); }
void engineAmountZero(benchmark::State& s) {
  qor::ParamValues c = plain();
  c.amount = 0.0;
  runEngine(s, c);
}

// The same setting (Reach 0) through the built Dunlo.clap's process call (the frame sets
// flush-to-zero itself); with modulationEvents, that many modulation events per block,
// every 512 / n frames, on the six continuous parameters in turn, as a modulating host
// sends them (each splits the block).
// Sets Reach 0 on an inactive instance through the params flush, as a host loading a
// setting.
void withoutReach(kit::host::PluginInstance& instance) {
  kit::host::InputEvents in;
  in.paramValue(0, qor::reach, 0.0);
  kit::host::OutputEvents out;
  instance.flush(in, out);
}

void pluginProcess(benchmark::State& state, std::uint32_t modulationEvents) {
  std::string error;
  kit::host::Host host;
  auto module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
  auto instance = module ? kit::host::PluginInstance::create(*module, host.clapHost(), error) : nullptr;
  if (instance) withoutReach(*instance);
  if (!instance || !instance->activate(kRate, 1, kBlock) || !instance->startProcessing()) {
    state.SkipWithError(("cannot run Dunlo.clap: " + error).c_str());
    return;
  }
  const BenchSignal& signal = BenchSignal::get();
  auto buffers = kit::host::AudioBuffers::stereo(kBlock);
  kit::host::InputEvents in;
  const clap_id continuous[] = {qor::frequency, qor::amount, qor::character, qor::sub, qor::tone, qor::mix};
  for (std::uint32_t k = 0; k < modulationEvents; ++k)
    in.paramMod(k * kBlock / modulationEvents, continuous[k % 6], k % 2 ? 5.0 : -5.0);
  kit::host::OutputEvents out;
  clap_process_t process = buffers.process(kBlock, in.list(), out.list());
  std::size_t at = 0;
  for (auto _ : state) {
    // Point the input at the signal, as a host hands over its own buffers.
    float* inputs[2] = {const_cast<float*>(signal.left.data() + at),
                        const_cast<float*>(signal.right.data() + at)};
    clap_audio_buffer_t input = process.audio_inputs[0];
    input.data32 = inputs;
    process.audio_inputs = &input;
    instance->process(process);
    benchmark::DoNotOptimize(buffers.output(0, 0));
    at = (at + kBlock) % signal.frames();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
  instance.reset();
}

// 64 instances, a block of each in turn on one thread, as a host with 64 tracks: the
// time per frame of one instance (Reach 0), beside plugin/process (one instance alone, its state
// always in the caches). Also the heap each instance takes (counter bytes_per_instance).
void plugin64Instances(benchmark::State& state) {
  constexpr std::size_t count = 64;
  std::string error;
  auto module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
  if (!module) {
    state.SkipWithError(("cannot load Dunlo.clap: " + error).c_str());
    return;
  }
  struct One {
    kit::host::Host host;
    std::unique_ptr<kit::host::PluginInstance> instance;
    kit::host::AudioBuffers buffers = kit::host::AudioBuffers::stereo(kBlock);
  };
  // The hosts and buffers come first, so that the heap counted is the plug-in's alone.
  std::vector<std::unique_ptr<One>> all;
  for (std::size_t i = 0; i < count; ++i) all.push_back(std::make_unique<One>());
  const std::size_t heapBefore = mallinfo2().uordblks;
  for (auto& one : all) {
    one->instance = kit::host::PluginInstance::create(*module, one->host.clapHost(), error);
    if (one->instance) withoutReach(*one->instance);
    if (!one->instance || !one->instance->activate(kRate, 1, kBlock) || !one->instance->startProcessing()) {
      state.SkipWithError(("cannot run Dunlo.clap: " + error).c_str());
      return;
    }
  }
  const double bytesPerInstance = static_cast<double>(mallinfo2().uordblks - heapBefore) / count;
  const BenchSignal& signal = BenchSignal::get();
  kit::host::InputEvents in;
  kit::host::OutputEvents out;
  std::size_t at = 0;
  for (auto _ : state) {
    for (auto& one : all) {
      std::copy_n(signal.left.data() + at, kBlock, one->buffers.input(0, 0));
      std::copy_n(signal.right.data() + at, kBlock, one->buffers.input(0, 1));
      one->instance->process(one->buffers, kBlock, in, out);
      benchmark::DoNotOptimize(one->buffers.output(0, 0));
    }
    at = (at + kBlock) % signal.frames();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock * count);
  state.counters["bytes_per_instance"] = bytesPerInstance;
  state.counters["instances"] = count;
  all.clear();
}

// The peer as a user's host runs it: its own default controls, the same signal and
// blocks, flush-to-zero on. With silent, on silence instead: what it costs when the
// signal does not reach its work (the figure to compare when a harness reports a far
// cheaper peer).
void peer(benchmark::State& state, bool silent) {
  ScopedFlushToZero ftz;
  Lv2Peer plugin(kPeerUri, kRate, kBlock);
  if (!plugin.ok()) {
    state.SkipWithError(plugin.error().c_str());
    return;
  }
  const BenchSignal& signal = BenchSignal::get();
  const std::vector<float> silence(kBlock);
  std::vector<float> outL(kBlock), outR(kBlock);
  std::size_t at = 0;
  for (auto _ : state) {
    const float* inL = silent ? silence.data() : signal.left.data() + at;
    const float* inR = silent ? silence.data() : signal.right.data() + at;
    plugin.process(inL, inR, outL.data(), outR.data(), kBlock);
    benchmark::DoNotOptimize(outL.data());
    at = (at + kBlock) % signal.frames();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBlock);
}

// Collects each run's time per frame, then prints the ratios once everything ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Single runs report themselves; with repetitions, the median stands for them.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration) || run.iterations == 0)
        continue;
      const std::string name = run.run_name.str();
      const double secondsPerIteration =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (!nsPerFrame.contains(name)) order.push_back(name);
      // A run over several instances reports the time per frame of one of them.
      const auto instances = run.counters.find("instances");
      const double frames = kBlock * (instances != run.counters.end() ? instances->second.value : 1.0);
      if (median || !medians.contains(name)) nsPerFrame[name] = secondsPerIteration * 1e9 / frames;
      if (median) medians.insert(name);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto peerIt = nsPerFrame.find(kPeerName);
    std::printf("\n%-40s %12s %10s\n", "per stereo frame, 48 kHz, 512 frames", "ns", "x peer");
    for (const std::string& name : order) {
      const double ns = nsPerFrame[name];
      if (peerIt != nsPerFrame.end())
        std::printf("%-40s %12.1f %10.3f\n", name.c_str(), ns, ns / peerIt->second);
      else
        std::printf("%-40s %12.1f %10s\n", name.c_str(), ns, "(no peer)");
    }
    std::fflush(stdout);
  }

private:
  std::map<std::string, double> nsPerFrame;
  std::vector<std::string> order;
  std::set<std::string> medians;
};

}  // namespace

BENCHMARK_CAPTURE(peer, signal, false)->Name(kPeerName);
BENCHMARK_CAPTURE(peer, silence, true)->Name("peer/calf_bass_enhancer_on_silence");
BENCHMARK(engineNormal)->Name("engine/normal");
BENCHMARK(engineHq)->Name("engine/hq");
BENCHMARK(engineNormalSse)->Name("engine/normal_sse");
BENCHMARK(engineHqSse)->Name("engine/hq_sse");
BENCHMARK(engineHqSmallSpeakerDelta)->Name("engine/hq_small_speaker_delta");
BENCHMARK(engineSmallSpeakerDelta)->Name("engine/small_speaker_delta");
BENCHMARK(engineAmountZero)->Name("engine/amount_0");
BENCHMARK(engineOutput)->Name("engine/output_-3");
BENCHMARK(engineClipGuard)->Name("engine/clip_guard");
BENCHMARK(engineMatch)->Name("engine/match");
BENCHMARK(engineAllOn)->Name("engine/output_clip_guard_match");
BENCHMARK(engineHqAllOn)->Name("engine/hq_output_clip_guard_match");
BENCHMARK(engineMonoBass)->Name("engine/mono_bass");
BENCHMARK(engineHqMonoBass)->Name("engine/hq_mono_bass");
BENCHMARK(engine96k)->Name("engine/normal_96k");
BENCHMARK(engineHq96k)->Name("engine/hq_96k");
BENCHMARK(engineReachHalf)->Name("engine/reach_50");
BENCHMARK(engineReachFull)->Name("engine/reach_100");
BENCHMARK(engineReachFullSse)->Name("engine/reach_100_sse");
BENCHMARK(engineHqReachFull)->Name("engine/hq_reach_100");
BENCHMARK_CAPTURE(pluginProcess, none, 0)->Name("plugin/process");
BENCHMARK_CAPTURE(pluginProcess, modulated, 64)->Name("plugin/process_64_modulations");
BENCHMARK(plugin64Instances)->Name("plugin/64_instances");

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
