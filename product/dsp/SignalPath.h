#pragma once

#include "product/dsp/ParamValues.h"
#include "product/dsp/EngineAvx2.h"
#include "product/dsp/EngineBasics.h"
#include "product/dsp/EngineSse.h"
#include "product/dsp/FeedSink.h"
#include "product/dsp/InstructionSet.h"

#include <cstdint>

namespace qor {

// Dunlo's signal path: crossover at Frequency, harmonics of the low band (at 4x the rate
// in HQ), band limit, Tone, Amount, Sub, then Mix / Delta and Small Speaker. Plain C++ in
// 32-bit floats with coefficients designed in double (above 50 kHz the filter sections
// keep their coefficients and states in double); no allocation after construction,
// so every operation may run on the audio thread except construction and prepare (main
// thread, inactive instance). Expects flush-to-zero to be on while processing, as the
// plug-in frame sets it. processStereo uses about 30 KiB of stack for its per-chunk buffers.
// The work runs in one of two builds of the same code, SSE or AVX2, which give the same
// bits; an engine uses the one chosen at load unless told otherwise. This is the face the
// plug-in, tests and benchmarks hold: it creates a StereoEngine (StereoEngine.h) in the
// chosen build (SseBuild, Avx2Build) and forwards to it.
class SignalPath {
public:
  static constexpr std::uint32_t chunkFrames = kChunkFrames;
  static constexpr std::uint32_t hqLatency = kHqLatency;
  static constexpr std::uint32_t truePeakLatency = kTruePeakLatency;  // added in HQ with Clip Guard
  static constexpr float inputLimit = kInputLimit;
  static constexpr double minSampleRate = kMinSampleRate;
  static constexpr double maxSampleRate = kMaxSampleRate;

  // Whether prepare may be given this rate (NaN is none).
  static constexpr bool supportsRate(double rate) { return rate >= minSampleRate && rate <= maxSampleRate; }

  SignalPath() : SignalPath(loadedInstructionSet()) {}
  // AVX2 on a processor without it falls back to SSE.
  explicit SignalPath(InstructionSet set);
  ~SignalPath();
  SignalPath(const SignalPath&) = delete;
  SignalPath& operator=(const SignalPath&) = delete;

  // Designs what depends on the rate (Hz, one that supportsRate), latches HQ from
  // controls.hq and resets.
  void prepare(double sampleRate, const ParamValues& controls) {
    avx2_ ? Avx2Build::prepare(engine, sampleRate, controls)
          : SseBuild::prepare(engine, sampleRate, controls);
  }

  // Clears every state; smoothed values land on what controls give now, and the
  // generator rests where silence at the controls' Character leaves it, so silent input
  // gives exact zeros.
  void reset(const ParamValues& controls) {
    avx2_ ? Avx2Build::reset(engine, controls) : SseBuild::reset(engine, controls);
  }

  // Processes frames of stereo audio; in and out may be the same buffers. Input samples
  // that are not finite or beyond inputLimit are read as 0. feed may be null.
  void processStereo(const float* const in[2], float* const out[2], std::uint32_t frames,
                     const ParamValues& controls, FeedSink* feed) {
    avx2_ ? Avx2Build::process(engine, in, out, frames, controls, feed)
          : SseBuild::process(engine, in, out, frames, controls, feed);
  }

  double sampleRate() const { return inspect().sampleRate; }
  bool hq() const { return inspect().hq; }
  std::uint32_t latency() const { return inspect().latency; }
  EngineInspection inspect() const { return avx2_ ? Avx2Build::inspect(engine) : SseBuild::inspect(engine); }
  const char* instructionSet() const {
    return avx2_ ? Avx2Build::instructionSet() : SseBuild::instructionSet();
  }

private:
  bool avx2_;  // which build runs this engine, chosen at construction
  void* engine;
};

}  // namespace qor
