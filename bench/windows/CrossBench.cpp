// The signal path's cost per stereo frame (48 kHz, 512-frame blocks, the bass-rich
// benchmark signal) with a plain timing loop, so that one source builds for Linux and
// for Windows, where Google Benchmark has no cross-build: tools/bench-windows.sh runs
// both builds in one go and prints their ratio. Each figure is the median of several
// timed repetitions, nanoseconds per frame.
//   cross_bench [PLUGIN]   (PLUGIN: a Dunlo.clap to time through its process call)
#include "bench/dsp/BenchSignal.h"
#include "product/dsp/SignalPath.h"
#include "tests/dsp/FlushToZero.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 512;
constexpr int kRepetitions = 9;
constexpr double kSecondsPerRepetition = 0.15;

volatile float sink;  // keeps the optimiser from dropping the work

// Median over repetitions of the time per frame of `block` (one 512-frame block a call).
double nsPerFrame(const std::function<void()>& block) {
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 50; ++i) block();  // warm caches and smoothers
  std::vector<double> samples;
  for (int r = 0; r < kRepetitions; ++r) {
    std::size_t blocks = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> elapsed{};
    do {
      for (int i = 0; i < 16; ++i) block();
      blocks += 16;
      elapsed = Clock::now() - start;
    } while (elapsed.count() < kSecondsPerRepetition);
    samples.push_back(elapsed.count() * 1e9 / static_cast<double>(blocks * kBlock));
  }
  std::nth_element(samples.begin(), samples.begin() + kRepetitions / 2, samples.end());
  return samples[kRepetitions / 2];
}

struct NullFeed final : qor::FeedSink {
  void input(const float*, std::uint32_t) override {}
  void harmonics(const float*, std::uint32_t) override {}
};

double engine(qor::ParamValues controls, qor::InstructionSet set = qor::loadedInstructionSet()) {
  ScopedFlushToZero ftz;
  const BenchSignal& signal = BenchSignal::get();
  qor::SignalPath bass(set);
  bass.prepare(kRate, controls);
  NullFeed feed;
  std::vector<float> outL(kBlock), outR(kBlock);
  float* out[2] = {outL.data(), outR.data()};
  std::size_t at = 0;
  return nsPerFrame([&] {
    const float* in[2] = {signal.left.data() + at, signal.right.data() + at};
    bass.processStereo(in, out, kBlock, controls, &feed);
    sink = outL[0];
    at = (at + kBlock) % signal.frames();
  });
}

double plugin(const std::string& path) {
  std::string error;
  kit::host::Host host;
  auto module = kit::host::Module::load(path, error);
  auto instance = module ? kit::host::PluginInstance::create(*module, host.clapHost(), error) : nullptr;
  if (!instance || !instance->activate(kRate, 1, kBlock) || !instance->startProcessing()) {
    std::fprintf(stderr, "cross_bench: cannot run %s: %s\n", path.c_str(), error.c_str());
    return -1;
  }
  const BenchSignal& signal = BenchSignal::get();
  auto buffers = kit::host::AudioBuffers::stereo(kBlock);
  kit::host::InputEvents in;
  kit::host::OutputEvents out;
  std::size_t at = 0;
  const double ns = nsPerFrame([&] {
    std::copy_n(signal.left.data() + at, kBlock, buffers.input(0, 0));
    std::copy_n(signal.right.data() + at, kBlock, buffers.input(0, 1));
    instance->process(buffers, kBlock, in, out);
    sink = buffers.output(0, 0)[0];
    at = (at + kBlock) % signal.frames();
  });
  return ns;
}

}  // namespace

int main(int argc, char** argv) {
  // Without Reach, as the engine figures were before it; plugin/process times a new
  // instance (Reach 100).
  qor::ParamValues normal;
  normal.reach = 0.0;
  qor::ParamValues hq = normal;
  hq.hq = 1.0;
  qor::ParamValues amountZero = normal;
  amountZero.amount = 0.0;
  std::printf("engine/normal %.1f\n", engine(normal));
  std::printf("engine/hq %.1f\n", engine(hq));
  std::printf("engine/amount_0 %.1f\n", engine(amountZero));
  // The SSE build beside the one chosen at load (AVX2 where the processor has it).
  std::printf("engine/normal_sse %.1f\n", engine(normal, qor::InstructionSet::sse));
  std::printf("engine/hq_sse %.1f\n", engine(hq, qor::InstructionSet::sse));
  if (argc > 1) std::printf("plugin/process %.1f\n", plugin(argv[1]));
  return 0;
}
