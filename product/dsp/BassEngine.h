#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/Controls.h"
#include "product/dsp/FeedSink.h"
#include "product/dsp/HarmonicGenerator.h"
#include "product/dsp/Oversampler.h"
#include "product/dsp/SmallSpeaker.h"
#include "product/dsp/Smoother.h"

#include <array>
#include <cstdint>

namespace qor {

// The state of one channel; both channels are processed identically and independently.
// Between chunks it is kept here; during a chunk the two channels run side by side in
// SIMD lanes (StereoLanes.h).
struct ChannelState {
  std::array<Biquad, 2> crossoverLow;   // Linkwitz-Riley low-pass at fc
  std::array<Biquad, 2> crossoverHigh;  // Linkwitz-Riley high-pass at fc
  HarmonicGenerator generator;
  Oversampler oversampler;             // used only while HQ is latched
  std::array<Biquad, 4> harmonicBand;  // two high-pass at fc, two low-pass at fb
  SmallSpeakerSections smallSpeaker;
  float toneState = 0.0f;  // one-pole tone split

  // Clears every state; the generator rests where silence leaves it at this character.
  void clear(float character);

  // Every 256 frames the recursive states that have decayed below kSettleFloor are
  // zeroed. Under flush-to-zero a decaying section does not always reach zero: once one
  // state word flushes and the other does not, the recursion can bounce around 1e-38
  // for ever. Far below anything audible (-600 dBFS), this lets silence settle to exact
  // zeros. The harmonics path is left alone while it is skipped (Amount 0), so it
  // resumes where it stopped.
  static constexpr float kSettleFloor = 1e-30f;
};

// Dunlo's signal path: crossover at Frequency, harmonics of the low band (at 4x the rate
// in HQ), band limit, Tone, Amount, Sub, then Mix / Delta and Small Speaker. Plain C++ in
// 32-bit floats with coefficients designed in double; no allocation anywhere, so every
// operation may run on the audio thread except prepare (main thread, inactive instance).
// Expects flush-to-zero to be on while processing, as the plug-in frame sets it. process
// uses about 20 KiB of stack for its per-chunk buffers.
class BassEngine {
public:
  static constexpr std::uint32_t chunkFrames = 256;  // feed and stack-buffer granularity
  static constexpr std::uint32_t hqLatency = Oversampler::latency;

  BassEngine() = default;

  // Designs what depends on the rate (Hz), latches HQ from controls.hq and resets.
  void prepare(double sampleRate, const Controls& controls);

  // Clears every state; smoothed values land on what controls give now, and the
  // generator rests where silence at the controls' Character leaves it, so silent input
  // gives exact zeros.
  void reset(const Controls& controls);

  // Input samples beyond this magnitude (about +600 dBFS, far outside any audio) are
  // read as 0, like non-finite ones: near the float limit one such sample would
  // overflow the filter states and leave the output non-finite until a reset.
  static constexpr float inputLimit = 1e30f;

  // Processes frames of stereo audio; in and out may be the same buffers. Input samples
  // that are not finite or beyond inputLimit are read as 0. feed may be null.
  void process(const float* const in[2], float* const out[2], std::uint32_t frames, const Controls& controls,
               FeedSink* feed);

  double sampleRate() const { return rate; }
  bool hq() const { return hqActive; }
  std::uint32_t latency() const { return hqActive ? hqLatency : 0; }

  // Read-only views for tests and displays.
  const ChannelState& channel(int index) const { return channels[static_cast<std::size_t>(index)]; }
  float toneCoefficient() const { return toneCoef; }
  const Smoother& amountSmoother() const { return amount; }
  const Smoother& subGainSmoother() const { return subGain; }

private:
  struct Targets {
    float amount, subGain, smallSpeaker, mix, deltaFactor, character, tone;
  };
  static Targets targetsOf(const Controls& controls);

  void designForFrequency(double frequency);
  void setTargets(const Targets& t);
  void processChunk(const float* const in[2], float* const out[2], std::uint32_t frames, float tone,
                    float* harmonicsFeed);

  double rate = 48000.0;
  double lastFrequency = 0.0;  // Hz the filters were last designed for; 0: none
  bool hqActive = false;
  float toneCoef = 0.0f;
  std::array<ChannelState, 2> channels;
  Smoother amount, subGain, smallSpeaker;
  static constexpr std::uint32_t subDelaySlots = 64;
  std::array<std::array<float, subDelaySlots>, 2> subDelay{};
  std::uint32_t subDelayIndex = 0;
  Smoother mix, deltaFactor;
  static constexpr std::uint32_t dryDelayCapacity = hqLatency + 1;
  std::array<std::array<float, dryDelayCapacity>, 2> dryDelay{};
  std::uint32_t dryDelaySize = 1;    // L: 1 before prepare, 37 after
  std::uint32_t dryDelayLength = 0;  // 36 while HQ is latched, else 0
  std::uint64_t dryDelayPosition = 0;
  std::uint32_t settleCountdown = chunkFrames;  // frames until tiny states are next zeroed
};

}  // namespace qor
