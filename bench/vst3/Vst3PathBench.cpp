// The cost of one stereo frame through the VST3 face as a ratio to the CLAP face of
// the same module (the bundle's Dunlo.so, loaded once as each): 512-frame blocks, with
// 0 and with 64 parameter points (host events) per block, spread over two parameters.
// Prints nanoseconds per frame for both and their ratio; each figure is the best of
// several runs, the two faces taking turns.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "product/DunloParams.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Instance.h"
#include "tools/vst3host/Vst3Module.h"

namespace {

constexpr uint32_t frames = 512;
constexpr int blocksPerRun = 200;
constexpr int runs = 15;

template <class Block>
double nsPerFrame(Block&& block) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < blocksPerRun; ++i) block();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / (blocksPerRun * static_cast<double>(frames));
}

// The best run of each, the two taking turns so that a busy machine slows both alike.
template <class A, class B>
std::pair<double, double> bestOfTurns(A&& a, B&& b) {
  nsPerFrame(a);  // warm up
  nsPerFrame(b);
  double bestA = 1e30, bestB = 1e30;
  for (int r = 0; r < runs; ++r) {
    bestA = std::min(bestA, nsPerFrame(a));
    bestB = std::min(bestB, nsPerFrame(b));
  }
  return {bestA, bestB};
}

float bass(uint32_t channel, uint32_t frame) {
  return 0.5f * std::sin(0.013f * static_cast<float>(frame) + 0.4f * static_cast<float>(channel));
}

}  // namespace

int main() {
  std::string error;
  auto vst3Module = kit::vst3host::Vst3Module::load(KIT_DUNLO_VST3, error);
  if (!vst3Module) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  auto clapModule = kit::host::Module::load(vst3Module->modulePath(), error);
  kit::host::Host host;
  auto clap = clapModule ? kit::host::PluginInstance::create(*clapModule, host.clapHost(), error) : nullptr;
  kit::vst3host::HostContext context;
  kit::vst3host::ComponentHandler handler;
  auto vst3 = kit::vst3host::Vst3Instance::create(*vst3Module, &context, &handler, error);
  if (!clap || !vst3 || !clap->activate(48000.0, 1, frames) || !clap->startProcessing() ||
      !vst3->start(48000.0, frames)) {
    std::fprintf(stderr, "cannot start both faces: %s\n", error.c_str());
    return 1;
  }
  auto buffers = kit::host::AudioBuffers::stereo(frames);
  buffers.fillInputs(bass);
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < frames; ++i) vst3->input(c)[i] = bass(static_cast<uint32_t>(c), i);

  std::printf("stereo frame, 512-frame blocks   CLAP ns   VST3 ns   VST3/CLAP\n");
  for (const uint32_t points : {0u, 64u}) {
    kit::host::InputEvents events;
    kit::host::OutputEvents out;
    kit::vst3host::ParameterChanges changes;
    for (uint32_t i = 0; i < points; ++i) {
      const uint32_t id = i % 2 ? qor::mix : qor::amount;
      const double plain = 40.0 + (i % 7) * 5.0;
      events.paramValue(i * (frames / points), id, plain);
      changes.add(id, static_cast<int32_t>(i * (frames / points)),
                  vst3->controller()->plainParamToNormalized(id, plain));
    }
    const auto [clapNs, vst3Ns] = bestOfTurns(
        [&] {
          out.clear();
          clap->process(buffers, frames, events, out);
        },
        [&] { vst3->process(frames, points ? &changes : nullptr); });
    std::printf("%2u parameter points               %7.2f   %7.2f   %9.3f\n", points, clapNs, vst3Ns,
                vst3Ns / clapNs);
  }
  return 0;
}
