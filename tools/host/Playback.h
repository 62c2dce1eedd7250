#pragma once
// A host's audio thread for editor tests: processes stereo blocks of a sine (frequency
// and amplitude adjustable while it runs) through a plug-in that the caller has
// activated, paced near real time, with the host's modulation events on request. Output
// events are dropped, as a host that records no automation would.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>

#include <clap/clap.h>

#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"

namespace kit::host {

class Playback {
public:
  static constexpr uint32_t blockFrames = 256;

  Playback(const clap_plugin* plugin, double sampleRate) : plugin_(plugin), rate_(sampleRate) {}
  ~Playback() { stop(); }
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Starts processing and returns once the first block went through.
  void start() {
    stop();
    stop_ = false;
    const uint64_t before = blocks.load();
    thread_ = std::thread([this] { run(); });
    while (blocks.load() == before) std::this_thread::yield();
  }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Sends a modulation event (note id -1, any port, channel and key) at the start of the
  // next block and returns once that block went through. Only while playing.
  void modulate(clap_id param, double amount) {
    modParam_.store(param, std::memory_order_relaxed);
    modAmount_.store(amount, std::memory_order_relaxed);
    modPending_.store(true, std::memory_order_release);
    while (modPending_.load(std::memory_order_acquire)) std::this_thread::yield();
  }

  std::atomic<double> hertz{60.0};
  std::atomic<float> amplitude{0.5F};
  std::atomic<uint64_t> blocks{0};

private:
  void run() {
    AudioBuffers buffers = AudioBuffers::stereo(blockFrames);
    InputEvents in;
    OutputEvents out;
    plugin_->start_processing(plugin_);
    double phase = 0.0;
    const auto blockTime = std::chrono::duration<double>(blockFrames / rate_);
    while (!stop_) {
      const double step = 2.0 * std::numbers::pi * hertz.load() / rate_;
      const float a = amplitude.load();
      buffers.fillInputs(
          [&](uint32_t, uint32_t i) { return a * static_cast<float>(std::sin(phase + step * i)); });
      phase = std::fmod(phase + step * blockFrames, 2.0 * std::numbers::pi);
      in.clear();
      const bool modulating = modPending_.load(std::memory_order_acquire);
      if (modulating)
        in.paramMod(0, modParam_.load(std::memory_order_relaxed), modAmount_.load(std::memory_order_relaxed));
      out.clear();
      const clap_process_t record = buffers.process(blockFrames, in.list(), out.list());
      plugin_->process(plugin_, &record);
      blocks.fetch_add(1);
      if (modulating) modPending_.store(false, std::memory_order_release);
      std::this_thread::sleep_for(blockTime);
    }
    plugin_->stop_processing(plugin_);
  }

  const clap_plugin* plugin_;
  double rate_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> modPending_{false};  // set by modulate, cleared once its block is done
  std::atomic<clap_id> modParam_{0};
  std::atomic<double> modAmount_{0.0};
};

}  // namespace kit::host
