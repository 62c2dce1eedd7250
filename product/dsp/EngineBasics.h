#pragma once
// What the engine and its two builds share with their callers: the chunk size, the HQ
// latency, the input limit and what may be read of an engine.

#include "product/dsp/ParamValues.h"
#include "product/dsp/FeedSink.h"

#include <cstdint>

namespace qor {

inline constexpr std::uint32_t kChunkFrames = 256;  // feed and stack-buffer granularity
inline constexpr std::uint32_t kHqLatency = 36;     // samples the 4x oversampler adds
// Input samples beyond this magnitude (about +600 dBFS, far outside any audio) are read
// as 0, like non-finite ones: near the float limit one such sample would overflow the
// filter states and leave the output non-finite until a reset.
inline constexpr float kInputLimit = 1e30f;

// What tests and displays may read of an engine.
struct EngineInspection {
  double sampleRate;
  bool hq;
  float amount;         // smoothed Amount of the last frame
  float subGainTarget;  // the gain Sub glides to
  float matchGain;      // Match's gain of the last frame (1 while it is off)
};

// The functions of one build of the signal path (one instruction set) over the
// StereoEngine (StereoEngine.h) it creates: SseBuild (EngineSse.h) and Avx2Build
// (EngineAvx2.h) declare them, and their translation units define them.
#define QOR_ENGINE_BUILD_FUNCTIONS                                                                       \
  static const char* instructionSet();                                                                   \
  static void* create();                                                                                 \
  static void destroy(void* engine);                                                                     \
  static void prepare(void* engine, double sampleRate, const ParamValues& controls);                     \
  static void reset(void* engine, const ParamValues& controls);                                          \
  static void process(void* engine, const float* const in[2], float* const out[2], std::uint32_t frames, \
                      const ParamValues& controls, FeedSink* feed);                                      \
  static EngineInspection inspect(const void* engine);

}  // namespace qor
