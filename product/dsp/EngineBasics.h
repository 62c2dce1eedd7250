#pragma once
// What the engine and its two builds share with their callers: the chunk size, the HQ
// latencies, the input limit and what may be read of an engine.

#include "product/dsp/ParamValues.h"
#include "product/dsp/FeedSink.h"

#include <cstdint>

namespace qor {

inline constexpr std::uint32_t kChunkFrames = 256;  // feed and stack-buffer granularity
inline constexpr std::uint32_t kHqLatency = 36;     // samples the 4x oversampler adds
// Samples Clip Guard's true-peak stage adds, while it and HQ are latched on.
inline constexpr std::uint32_t kTruePeakLatency = 25;
// Input samples beyond this magnitude (+300 dBFS, far outside any audio) are read as 0,
// like non-finite ones: near the float limit one such sample would overflow the filter
// states and leave the output non-finite until a reset, and Reach follows the note's
// power, the square of the sample, which overflows above about 1e19.
inline constexpr float kInputLimit = 1e15f;
// The sample rates the signal path is designed and tested for (Hz, both included).
// Below 1 kHz the Frequency range no longer fits under the clamps; 1536 kHz is twice
// the highest rate audio interfaces offer and above every rate hosts' validators try
// (1234567.8 Hz); nothing above it is tested.
inline constexpr double kMinSampleRate = 1000.0;
inline constexpr double kMaxSampleRate = 1536000.0;
// Up to this rate the filter sections run in float; above it in double. A section's
// poles lie about 2 pi f / fs from 1, and at 40 Hz above about 50 kHz float coefficients
// no longer hold them: the band sum drifts from flat (0.1 dB at 96 kHz, 5 dB at 768 kHz)
// and, at a few MHz, the sections turn unstable.
inline constexpr double kFloatSectionsMaxRate = 50000.0;

// What tests and displays may read of an engine.
struct EngineInspection {
  double sampleRate;
  bool hq;
  float amount;           // smoothed Amount of the last frame
  float subGainTarget;    // the gain Sub glides to
  float matchGain;        // Match's gain of the last frame (1 while it is off)
  std::uint32_t latency;  // samples: HQ's, and the true-peak stage's while latched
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
