#pragma once

// 64 Dunlo instances of one loaded Dunlo.clap, each with its own setting and input,
// processed from 8 threads at once, block by block, while the main thread does other
// work (editors, for the editor variant). Each one's output must equal what the same
// instance gives alone.

#include <clap/clap.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "product/dsp/ParamValues.h"
#include "tests/dsp/EngineHarness.h"
#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace many {

inline constexpr std::size_t kInstances = 64;
inline constexpr std::size_t kThreads = 8;
inline constexpr std::uint32_t kBlock = 512;
inline constexpr std::size_t kBlocks = 24;

// One instance with its host record and buffers.
struct Instance {
  kit::host::Host host;
  std::unique_ptr<kit::host::PluginInstance> plugin;
  kit::host::AudioBuffers buffers = kit::host::AudioBuffers::stereo(kBlock);
  dsptest::Stereo input, output;
  std::size_t index = 0;

  Instance(const kit::host::Module& module, std::size_t i) : index(i) {
    std::string error;
    plugin = kit::host::PluginInstance::create(module, host.clapHost(), error);
    if (!plugin) throw std::runtime_error(error);
    // Settings differ: every fourth in HQ, Frequency, Amount and Delta vary.
    kit::host::InputEvents setting;
    setting.paramValue(0, qor::hq, i % 4 == 0 ? 1.0 : 0.0);
    setting.paramValue(0, qor::frequency, 40.0 + static_cast<double>(i % 9) * 20.0);
    setting.paramValue(0, qor::amount, static_cast<double>(i % 5) * 25.0);
    setting.paramValue(0, qor::delta, i % 7 == 3 ? 1.0 : 0.0);
    kit::host::OutputEvents ignored;
    plugin->flush(setting, ignored);
    if (!plugin->activate(48000.0, 1, kBlock) || !plugin->startProcessing())
      throw std::runtime_error("cannot activate instance " + std::to_string(i));
    input = dsptest::bassRich(48000.0, kBlock * kBlocks, static_cast<std::uint32_t>(i + 1));
    output = dsptest::Stereo(input.size());
  }

  // Block b of the input through process (audio thread); a Mix event on every third
  // block makes every instance's events split blocks too.
  void processBlock(std::size_t b) {
    const std::size_t start = b * kBlock;
    std::memcpy(buffers.input(0, 0), input.left.data() + start, kBlock * sizeof(float));
    std::memcpy(buffers.input(0, 1), input.right.data() + start, kBlock * sizeof(float));
    kit::host::InputEvents events;
    if (b % 3 == 1) events.paramValue(static_cast<std::uint32_t>((index * 37) % kBlock), qor::mix, 60.0);
    kit::host::OutputEvents out;
    plugin->process(buffers, kBlock, events, out);
    std::memcpy(output.left.data() + start, buffers.output(0, 0), kBlock * sizeof(float));
    std::memcpy(output.right.data() + start, buffers.output(0, 1), kBlock * sizeof(float));
  }
};

inline std::unique_ptr<kit::host::Module> loadDunlo() {
  std::string error;
  auto module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
  if (!module) throw std::runtime_error(error);
  return module;
}

// What each instance gives alone: one at a time on this thread.
inline std::vector<dsptest::Stereo> loneOutputs(const kit::host::Module& module) {
  std::vector<dsptest::Stereo> outputs;
  for (std::size_t i = 0; i < kInstances; ++i) {
    Instance alone(module, i);
    for (std::size_t b = 0; b < kBlocks; ++b) alone.processBlock(b);
    outputs.push_back(alone.output);
  }
  return outputs;
}

// All of them at once: thread t processes instances t, t + 8, ..., a block of each in
// turn, while mainThreadStep runs on this thread until every thread is done.
inline void processTogether(std::vector<std::unique_ptr<Instance>>& instances,
                            const std::function<void()>& mainThreadStep) {
  std::atomic<std::size_t> running{kThreads};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      for (std::size_t b = 0; b < kBlocks; ++b)
        for (std::size_t i = t; i < instances.size(); i += kThreads) instances[i]->processBlock(b);
      running.fetch_sub(1, std::memory_order_acq_rel);
    });
  }
  go.store(true, std::memory_order_release);
  while (running.load(std::memory_order_acquire) != 0) mainThreadStep();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace many
