#pragma once
// The VST3 face's bypass: the host's input, delayed by the latency the host compensates,
// crossfaded with the plug-in's output over about 20 ms each way. The input of every
// block is kept before the plug-in runs (hosts may process in place), so that the dry
// signal is there the moment bypass is switched on. Sized on the main thread at
// activation; the audio thread never allocates.
#include <cstdint>
#include <vector>

namespace kit::vst3 {

class Bypass {
public:
  static constexpr double fadeSeconds = 0.02;

  // Main thread, inactive: delay of `latency` samples for blocks of up to maxFrames,
  // starting fully bypassed or not (no fade as processing starts).
  void prepare(double rate, uint32_t latency, uint32_t maxFrames, bool bypassed);
  // Audio thread: forgets the input kept so far and jumps to the last target.
  void reset();

  // Audio thread, before the plug-in runs: the block's input, one or two channels of
  // float (or 64-bit when wide). False, and nothing kept, when the block is too long.
  // Unless the block is `needed` for mixing, only what the next block may read is kept.
  bool keep(void* const* channels, uint32_t count, uint32_t frames, bool wide, bool needed);
  // Audio thread, after the plug-in wrote `channels`: mixes in the kept input (the last
  // input channel feeds the outputs past it). Bypass is `from` until frame `switchAt`,
  // then `to`. Only after a keep of the same block.
  void mix(void* const* channels, uint32_t count, uint32_t frames, bool wide, bool from, bool to,
           uint32_t switchAt);

  // True while the output is the plug-in's alone: bypass off and no fade under way.
  bool idle() const { return gain_ == 0.0 && !target_; }
  uint32_t latency() const { return latency_; }

private:
  std::vector<double> line_[2];  // the input, a ring of latency + maxFrames samples
  uint32_t size_ = 0;
  uint32_t write_ = 0;       // where the next block's input goes
  uint32_t blockStart_ = 0;  // where the last kept block went
  uint32_t latency_ = 0;
  uint32_t maxFrames_ = 0;
  double step_ = 1.0;  // gain change per sample
  double gain_ = 0.0;  // 0: the plug-in's output, 1: the delayed input
  bool target_ = false;
};

}  // namespace kit::vst3
