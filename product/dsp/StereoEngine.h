#pragma once

// The signal path proper, both channels side by side in the lanes of one vector, written
// once and compiled once per instruction set (namespace qor::QOR_SIMD, see Lanes.h).
// SignalPath (SignalPath.h) picks one build at load and calls its functions
// (EngineSse.h, EngineAvx2.h).

#include "product/dsp/Biquad.h"
#include "product/dsp/EngineDesign.h"
#include "product/dsp/EngineBasics.h"
#include "product/dsp/FeedSink.h"
#include "product/dsp/HarmonicGenerator.h"
#include "product/dsp/Oversampler.h"
#include "product/dsp/PreciseChain.h"
#include "product/dsp/SkewedChain.h"
#include "product/dsp/Smoother.h"
#include "product/dsp/TruePeakCeiling.h"

namespace qor::QOR_SIMD {

// Lanes that are not finite or beyond the engine's input limit read as 0 (NaN fails both
// comparisons).
inline F4 usableOrZero(F4 x) { return ((x >= -kInputLimit) & (x <= kInputLimit)) ? x : F4{}; }

class StereoEngine {
public:
  static constexpr std::uint32_t chunkFrames = kChunkFrames;
  static constexpr std::uint32_t hqLatency = Oversampler<F4>::latency;
  static_assert(hqLatency == kHqLatency && Oversampler<F4>::maxBlock >= chunkFrames);

  void prepare(double sampleRate, const ParamValues& controls) {
    lastFrequency = 0.0;
    rate = sampleRate;
    hqActive = controls.hq > 0.5;
    precise = rate > kFloatSectionsMaxRate;
    const RateDesign d = RateDesign::of(rate, hqActive);
    generator.prepare(d.generator);
    for (std::size_t k = 0; k < 4; ++k) {
      const BiquadDesign64& section = k < 2 ? d.speakerHigh : d.speakerLow;
      smallSpeaker.set(k, section.rounded());
      preciseSmallSpeaker.set(k, section);
    }
    amount.coefficient = subGain.coefficient = speakerFade.coefficient = d.smoothing;
    mix.coefficient = deltaFactor.coefficient = d.smoothing;
    outputGain.coefficient = guardFade.coefficient = d.smoothing;
    monoFade.coefficient = d.smoothing;
    matchGlide = d.matchGlide;
    kShelf.set(d.kShelf);
    kHighPass.set(d.kHighPass);
    loudnessDecay = d.loudnessDecay;
    dryDelaySize = dryDelayCapacity;
    dryDelayLength = hqActive ? hqLatency : 0;
    truePeakActive = hqActive && controls.clipGuard > 0.5;
    truePeak.prepare(TruePeakDesign::of(rate), d.smoothing);
    reset(controls);
  }

  void reset(const ParamValues& controls) {
    const Targets t = Targets::fromValues(controls);
    crossover.clear();
    generator.rest(t.character, t.reach);
    oversampler.clear();
    harmonicBand.clear();
    smallSpeaker.clear();
    preciseCrossover.clear();
    preciseHarmonicBand.clear();
    preciseSmallSpeaker.clear();
    toneState = F4{};
    amount.snap(t.amount);
    subGain.snap(t.subGain);
    speakerFade.snap(t.smallSpeaker);
    mix.snap(t.mix);
    deltaFactor.snap(t.deltaFactor);
    outputGain.snap(t.outputGain);
    guardFade.snap(t.clipGuard);
    monoFade.snap(t.monoBass);
    truePeak.clear(t.clipGuard);
    restMatch();
    for (auto& line : dryDelay)
      for (float& v : line) v = 0.0f;
    for (auto& line : subDelay)
      for (float& v : line) v = 0.0f;
    dryDelayPosition = 0;
    subDelayIndex = 0;
    settleCountdown = chunkFrames;
  }

  void processFrames(const float* const in[2], float* const out[2], std::uint32_t frames,
                     const ParamValues& controls, FeedSink* feed) {
    // The input feed goes first, before out (which may alias in) is written.
    if (feed != nullptr) {
      float mono[chunkFrames];
      for (std::uint32_t start = 0; start < frames; start += chunkFrames) {
        const std::uint32_t n = frames - start < chunkFrames ? frames - start : chunkFrames;
        for (std::uint32_t i = 0; i < n; ++i) {
          const F4 x = usableOrZero(pair(in[0][start + i], in[1][start + i]));
          mono[i] = (x[0] + x[1]) * 0.5f;
        }
        feed->input(mono, n);
      }
    }

    designForFrequency(controls.frequency);
    const Targets t = Targets::fromValues(controls);
    amount.target = t.amount;
    subGain.target = t.subGain;
    speakerFade.target = t.smallSpeaker;
    mix.target = t.mix;
    deltaFactor.target = t.deltaFactor;
    outputGain.target = t.outputGain;
    guardFade.target = t.clipGuard;
    monoFade.target = t.monoBass;
    matchOn = t.match > 0.5f;
    generator.character = F4{} + t.character;
    generator.reachTarget = t.reach;

    float harmonicsFeed[chunkFrames];
    for (std::uint32_t start = 0; start < frames; start += chunkFrames) {
      const std::uint32_t n = frames - start < chunkFrames ? frames - start : chunkFrames;
      const float* const chunkIn[2] = {in[0] + start, in[1] + start};
      float* const chunkOut[2] = {out[0] + start, out[1] + start};
      processChunk(chunkIn, chunkOut, n, t.tone, harmonicsFeed);
      if (feed != nullptr) feed->harmonics(harmonicsFeed, n);
    }
  }

  EngineInspection inspect() const {
    const std::uint32_t latency =
        (hqActive ? hqLatency : 0) + (truePeakActive ? TruePeakCeiling::latency : 0);
    return {rate, hqActive, amount.current, subGain.target, matchNow, latency};
  }

private:
  void designForFrequency(double f) {
    if (f == lastFrequency) return;
    lastFrequency = f;
    const FrequencyDesign d = FrequencyDesign::of(f, rate);
    const BiquadDesign lowAtFc = d.lowAtFc.rounded(), highAtFc = d.highAtFc.rounded();
    for (std::size_t k = 0; k < 2; ++k) {
      crossover.setLane(k, 0, lowAtFc);
      crossover.setLane(k, 1, lowAtFc);
      crossover.setLane(k, 2, highAtFc);
      crossover.setLane(k, 3, highAtFc);
    }
    preciseCrossover.set(d.lowAtFc, d.highAtFc);
    for (std::size_t k = 0; k < 4; ++k) {
      const BiquadDesign64& section = k < 2 ? d.highAtFc : d.lowAtFb;
      harmonicBand.set(k, section.rounded());
      preciseHarmonicBand.set(k, section);
    }
    toneCoef = d.toneCoef;
    generator.orderScale = F4{} + GeneratorTimes::reachScale(f, hqActive ? 4.0 * rate : rate);
  }

  // The chunk runs stage by stage (controls, crossover, harmonics, output), each over all
  // its frames, so a stage's frames overlap in the processor instead of waiting on the
  // whole chain of the frame before. Every value is computed exactly as frame by frame:
  // the stages only exchange per-frame values.
  void processChunk(const float* const in[2], float* const out[2], std::uint32_t frames, float tone,
                    float* harmonicsFeed) {
    // Tiny states are zeroed after one frame in every 256 since the reset; a chunk holds
    // at most one such frame.
    const std::uint32_t settleFrame = settleCountdown <= frames ? settleCountdown - 1 : chunkFrames;
    settleCountdown =
        settleCountdown <= frames ? settleCountdown - frames + chunkFrames : settleCountdown - frames;

    // 1. The five smoothed controls of every frame (each glides on its own).
    float A[chunkFrames], sub[chunkFrames], S[chunkFrames], M[chunkFrames], K[chunkFrames];
    amount.run(A, frames);
    subGain.run(sub, frames);
    speakerFade.run(S, frames);
    mix.run(M, frames);
    deltaFactor.run(K, frames);

    // 2. Crossover: one pass of x in lanes 0, 1 and again in 2, 3 gives the low band in
    // lanes 0, 1 and the high band in lanes 2, 3.
    // Match measures the input as it comes (lanes 0, 1) against the output before its
    // gain (lanes 2, 3, filled in step 4).
    const bool matching = matchOn || matchFrom != 1.0f || matchTo != 1.0f;
    F4 bands[chunkFrames];
    F4 loudness[chunkFrames];
    for (std::uint32_t i = 0; i < frames; ++i) {
      const F4 x = usableOrZero(pair(in[0][i], in[1][i]));
      bands[i] = __builtin_shufflevector(x, x, 0, 1, 0, 1);
      if (matching) loudness[i] = x;
    }
    if (precise)
      preciseCrossover.run(bands, bands, frames, settleFrame, kSettleFloor);
    else
      runCrossover(bands, frames, settleFrame);
    // Mono Bass gives the processed path its own bands; the dry reference keeps the
    // channels' own.
    float W[chunkFrames];
    F4 monoBands[chunkFrames];
    const bool mono = monoFade.current != 0.0f || monoFade.target != 0.0f;
    if (mono) monoLows(bands, monoBands, W, frames);
    const F4* const wet = mono ? monoBands : bands;

    // 3. Harmonics: skipped entirely, states untouched, in frames whose Amount is 0. The
    // frames that run are gathered, and each stage runs over all of them in turn.
    F4 h[chunkFrames];
    std::uint32_t active[chunkFrames];
    F4 s[chunkFrames];
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
      h[i] = F4{};
      if (A[i] > 0.0f) {
        s[count] = lowBand(wet[i]);
        active[count++] = i;
      }
    }
    // The generator's state is settled after the settle frame (after its four samples in
    // HQ), if that frame runs.
    std::uint32_t settleAt = count;
    for (std::uint32_t j = 0; j < count; ++j)
      if (active[j] == settleFrame) settleAt = j;
    HarmonicGenerator<F4> g = generator;  // in registers: the samples might alias the member
    if (hqActive) {
      oversampler.process(s, s, count, [&](F4* samples, std::uint32_t n) {
        g.run(samples, 4 * n, settleAt < count ? 4 * settleAt + 3 : 4 * n, kSettleFloor);
      });
    } else {
      g.run(s, count, settleAt, kSettleFloor);
    }
    generator = g;
    const float highWeight = tone < 0.0f ? 1.0f + tone : 1.0f;
    const float lowWeight = tone > 0.0f ? 1.0f - tone : 1.0f;
    // The tone split of each band-limited sample, run as the band filter hands it over.
    auto toneSplit = [&](std::uint32_t j, F4 band) {
      const std::uint32_t i = active[j];
      const F4 lowPart = toneState = band + (toneState - band) * toneCoef;
      const F4 highPart = band - lowPart;
      h[i] = (highPart * highWeight + lowPart * lowWeight) * A[i] * 1.5f;
      // Fully mono, the left lane's harmonics serve both channels; the right lane keeps
      // running on the same lows, so it is in step when Mono Bass fades out.
      if (mono && W[i] == 1.0f) h[i] = __builtin_shufflevector(h[i], h[i], 0, 0, 2, 3);
      if (i == settleFrame) toneState = whereBelow(toneState, kSettleFloor);
    };
    if (precise) {
      preciseHarmonicBand.run(s, s, count, settleAt, kSettleFloor);
      for (std::uint32_t j = 0; j < count; ++j) toneSplit(j, s[j]);
    } else {
      harmonicBand.run(s, s, count, settleAt, kSettleFloor, toneSplit);
    }

    // 4. Sub path, Mix / Delta and Small Speaker, and the harmonics feed.
    const std::uint32_t subLead = hqActive ? hqLatency : 0;
    const std::uint32_t drySize = dryDelaySize;
    for (std::uint32_t i = 0; i < frames; ++i) {
      harmonicsFeed[i] = (h[i][0] + h[i][1]) * 0.5f;
      const F4 low = lowBand(wet[i]);
      const F4 high = highBand(bands[i]);

      // The sub path is delayed like the harmonics in HQ. Without HQ both delays are 0:
      // each line would give back the frame just written, so they are passed by.
      const F4 subPath = low * sub[i] + high;
      F4 y = h[i] + subPath;
      if (hqActive) {
        const std::uint32_t subWrite = (subDelayIndex + subLead) % subDelaySlots;
        const std::uint32_t subRead = subDelayIndex % subDelaySlots;
        subDelay[0][subWrite] = subPath[0];
        subDelay[1][subWrite] = subPath[1];
        y = h[i] + pair(subDelay[0][subRead], subDelay[1][subRead]);
        subDelayIndex = (subDelayIndex + 1) % subDelaySlots;
      }

      // Mix and Delta against the dry band sum, delayed like the processed path:
      // position = (position + 1) mod L; read at (L + position - length) mod L.
      const F4 dry = lowBand(bands[i]) + high;
      F4 r = dry;
      if (hqActive) {
        dryDelayPosition = dryDelayPosition + 1 == drySize ? 0 : dryDelayPosition + 1;
        const std::uint32_t dryWrite = dryDelayPosition;
        const std::uint32_t dryRead = dryDelayPosition >= dryDelayLength
                                          ? dryDelayPosition - dryDelayLength
                                          : dryDelayPosition + drySize - dryDelayLength;
        dryDelay[0][dryWrite] = dry[0];
        dryDelay[1][dryWrite] = dry[1];
        r = pair(dryDelay[0][dryRead], dryDelay[1][dryRead]);
      }
      if (M[i] != 1.0f || K[i] != 1.0f) {
        // Match follows the output as heard without Delta, so Delta keeps its staging.
        if (matching) loudness[i] += __builtin_shufflevector(F4{}, (y - r) * M[i] + r, 0, 1, 4, 5);
        y = (y - r) * M[i] + K[i] * r;
      } else if (matching) {
        loudness[i] += __builtin_shufflevector(F4{}, y, 0, 1, 4, 5);
      }

      h[i] = y;
    }

    // 5. Match's gain, Output and Clip Guard, each skipped while it is off and settled:
    // then the output is the bits it was without them. In HQ Clip Guard also holds the
    // peaks between samples, for a few frames' delay (latched at prepare). Then Small
    // Speaker, always running, faded in by S (the band sums are done with: its filtered
    // signal goes there). Match's measure runs inside Small Speaker's loop, where its
    // recursion overlaps the speaker's; so the chunk runs in pieces that end where
    // Match's gain takes its next grid point, the one thing that waits on the measure.
    const bool gaining = matching || outputGain.current != 1.0f || outputGain.target != 1.0f;
    const bool guarding = guardFade.current != 0.0f || guardFade.target != 0.0f;
    F4* const speaker = bands;
    if (matching)
      matchAndSpeak(h, speaker, loudness, frames, settleFrame, guarding);
    else
      gainGuardAndSpeak(h, speaker, frames, settleFrame, gaining, guarding);
    for (std::uint32_t i = 0; i < frames; ++i) {
      const F4 o = h[i] + (speaker[i] - h[i]) * S[i];
      out[0][i] = o[0];
      out[1][i] = o[1];
    }
  }

  // Kept out of line: inlined into processChunk, the crossover's loop ran about 3 %
  // slower.
  __attribute__((noinline)) void runCrossover(F4* bands, std::uint32_t frames, std::uint32_t settleFrame) {
    crossover.run(bands, bands, frames, settleFrame, kSettleFloor);
  }

  // Mono Bass: the low band (lanes 0, 1) glides by W to its mid, (L + R) / 2, the same
  // bits in both lanes once W is 1; the high band is left as it is. Skipped while off
  // and settled, so the path gives its old bits.
  void monoLows(const F4* bands, F4* monoBands, float* W, std::uint32_t frames) {
    if (monoFade.current == 1.0f && monoFade.target == 1.0f) {  // settled on: no glide to step
      for (std::uint32_t i = 0; i < frames; ++i) {
        const F4 b = bands[i];
        const F4 mid = (b + __builtin_shufflevector(b, b, 1, 0, 2, 3)) * 0.5f;  // l + r = r + l
        monoBands[i] = __builtin_shufflevector(mid, b, 0, 1, 6, 7);
        W[i] = 1.0f;
      }
      return;
    }
    for (std::uint32_t i = 0; i < frames; ++i) {
      W[i] = monoFade.step();
      const F4 b = bands[i];
      const float mid = (b[0] + b[1]) * 0.5f;
      const F4 target = F4{mid, mid, b[2], b[3]};
      monoBands[i] = W[i] == 1.0f ? target : b + (target - b) * W[i];
    }
  }

  // Step 5 without Match: Output, Clip Guard and Small Speaker (into speaker).
  void gainGuardAndSpeak(F4* h, F4* speaker, std::uint32_t frames, std::uint32_t settleFrame, bool gaining,
                         bool guarding) {
    if (gaining || guarding) gainAndGuard(h, nullptr, frames, gaining, guarding);
    if (truePeakActive) truePeak.run(h, frames, guardFade.target);
    if (precise)
      preciseSmallSpeaker.run(h, speaker, frames, settleFrame, kSettleFloor);
    else
      smallSpeaker.run(h, speaker, frames, settleFrame, kSettleFloor);
  }

  // Step 5 while Match measures: Match's gain, Output, Clip Guard and Small Speaker
  // (into speaker) in pieces that end at Match's grid points.
  void matchAndSpeak(F4* h, F4* speaker, const F4* loudness, std::uint32_t frames, std::uint32_t settleFrame,
                     bool guarding) {
    float gain[chunkFrames];
    if (!matchOn) matchTarget = 1.0f;
    Biquad<F4> shelf = kShelf, highPass = kHighPass;  // in registers: speaker might alias them
    for (std::uint32_t from = 0, to = 0; from < frames; from = to) {
      to = matchSegment - matchPhase < frames - from ? from + matchSegment - matchPhase : frames;
      const std::uint32_t n = to - from;
      matchGains(gain + from, n);
      gainAndGuard(h + from, gain + from, n, true, guarding);
      if (truePeakActive) truePeak.run(h + from, n, guardFade.target);
      const std::uint32_t settle = settleFrame >= from && settleFrame < to ? settleFrame - from : n;
      if (precise) {
        preciseSmallSpeaker.run(h + from, speaker + from, n, settle, kSettleFloor);
        for (std::uint32_t j = 0; j < n; ++j)
          measure(shelf, highPass, loudness[from + j], j, from + j == settleFrame);
      } else {
        smallSpeaker.run(h + from, speaker + from, n, settle, kSettleFloor,
                         [&](std::uint32_t j, F4 filtered) {
                           speaker[from + j] = filtered;
                           measure(shelf, highPass, loudness[from + j], j, from + j == settleFrame);
                         });
      }
      if ((matchPhase += n) == matchSegment) endMatchSegment();
      // Off and back at 1 at a grid point: the measure rests there, wherever the host's
      // blocks end, and the rest of the chunk runs as without Match (its gain is 1).
      if (!matchOn && matchPhase == 0 && matchFrom == 1.0f && matchTo == 1.0f) {
        restMatch();
        if (to < frames) {
          const bool gaining = outputGain.current != 1.0f || outputGain.target != 1.0f;
          const std::uint32_t settle =
              settleFrame >= to && settleFrame < frames ? settleFrame - to : chunkFrames;
          gainGuardAndSpeak(h + to, speaker + to, frames - to, settle, gaining, guarding);
        }
        return;
      }
    }
    kShelf = shelf;
    kHighPass = highPass;
    matchNow = gain[frames - 1];
  }

  // Output's gain (times Match's, unless gain is null) and Clip Guard in one pass,
  // several frames to a vector (each frame's two lanes side by side): each lane gets the
  // arithmetic it would alone, so the bits are those of one frame at a time.
  void gainAndGuard(F4* h, const float* gain, std::uint32_t frames, bool gaining, bool guarding) {
    constexpr std::uint32_t per = sizeof(WideF) / sizeof(F2);
    float G[chunkFrames + per], F[chunkFrames + per];
    if (gaining) {
      outputGain.run(G, frames);
      if (gain != nullptr)
        for (std::uint32_t i = 0; i < frames; ++i) G[i] = gain[i] * G[i];
    }
    if (guarding) guardFade.run(F, frames);
    auto apply = [&](const F4* from, std::uint32_t i, F4* into) {
      WideF y = gather(from);
      if (gaining) y *= spread(G + i);
      if (guarding) {
        const WideF f = spread(F + i);
        const WideF c = clipGuard(y);
        y = f == 1.0f ? c : y + (c - y) * f;
      }
      scatter(y, into);
    };
    const std::uint32_t whole = frames - frames % per;
    for (std::uint32_t i = 0; i < whole; i += per) apply(h + i, i, h + i);
    if (whole < frames) {  // the last frames, padded with silent ones
      F4 last[per]{};
      for (std::uint32_t i = whole; i < frames; ++i) last[i - whole] = h[i];
      for (std::uint32_t i = frames; i < whole + per; ++i) {
        G[i] = 1.0f;
        F[i] = 0.0f;
      }
      apply(last, whole, last);
      for (std::uint32_t i = whole; i < frames; ++i) h[i] = last[i - whole];
    }
  }

  // The two lanes of consecutive frames packed into one vector, and back.
  template <class P = WideF>
  static P gather(const F4* h) {
    const F4 two = __builtin_shufflevector(h[0], h[1], 0, 1, 4, 5);
    if constexpr (sizeof(P) == sizeof(F4)) {
      return two;
    } else {
      const F4 next = __builtin_shufflevector(h[2], h[3], 0, 1, 4, 5);
      return __builtin_shufflevector(two, next, 0, 1, 2, 3, 4, 5, 6, 7);
    }
  }
  template <class P>
  static void scatter(P y, F4* h) {
    for (std::size_t j = 0; j < sizeof(P) / sizeof(F2); ++j) h[j] = F4{y[2 * j], y[2 * j + 1], 0.0f, 0.0f};
  }
  // Each frame's value on both of its lanes.
  template <class P = WideF>
  static P spread(const float* v) {
    if constexpr (sizeof(P) == sizeof(F4)) {
      return F4{v[0], v[0], v[1], v[1]};
    } else {
      F4 four;
      __builtin_memcpy(&four, v, sizeof four);
      return __builtin_shufflevector(four, four, 0, 0, 1, 1, 2, 2, 3, 3);
    }
  }
  // Whether any lane of a comparison's mask is set.
  static bool anyLane(I4 mask) { return __builtin_ia32_movmskps(reinterpret_cast<F4>(mask)) != 0; }
  static bool anyLane(I8 mask) {
    return anyLane(__builtin_shufflevector(mask, mask, 0, 1, 2, 3) |
                   __builtin_shufflevector(mask, mask, 4, 5, 6, 7));
  }
  // Correctly rounded in every lane, as sqrtf.
  template <class P>
  static P squareRoot(P v) {
    if constexpr (sizeof(P) == sizeof(F4))
      return __builtin_ia32_sqrtps(v);
    else
      return __builtin_ia32_sqrtps256(v);
  }

  // Clip Guard's ceiling: the identity up to -6 dBFS, then a knee that meets it with the
  // same slope and curvature and approaches 0.966 (-0.3 dBFS) without reaching it:
  // t + k u / sqrt(1 + u^2), u = (|x| - t) / k. Every lane takes the knee's path and the
  // lanes at or below t (or NaN) keep x, as a branch on each would.
  static WideF clipGuard(WideF x) {
    constexpr float t = 0.5011872f, ceiling = 0.966f, k = ceiling - t;
    const WideF a = absolute(x);
    const auto above = a > t;
    if (!anyLane(above)) return x;  // below the knee: its division and root are skipped
    WideF u = (a - t) * (1.0f / k);
    u = u < 1e4f ? u : WideF{} + 1e4f;
    WideF o = t + k * (u / squareRoot(1.0f + u * u));
    o = o < ceiling ? o : WideF{} + ceiling;
    return above ? (x < 0.0f ? -o : o) : x;
  }

  // Match: the K-weighted power of the input and of the output before the gain, each a
  // 3 s average, updated every 256 frames since Match came on (a grid of its own, so any
  // block split gives the same gain) unless the input was silent meanwhile (below about
  // -60 LUFS the averages and the gain hold). The gain moves towards the ratio of their
  // square roots, within +-12 dB, gliding over about 300 ms in straight lines from one
  // grid point to the next.
  static constexpr std::uint32_t matchSegment = 256;

  // The gain of the next n frames, all before the next grid point.
  void matchGains(float* gain, std::uint32_t n) const {
    for (std::uint32_t j = 0; j < n; ++j)
      gain[j] = matchFrom +
                (matchTo - matchFrom) * (static_cast<float>(matchPhase + j + 1) * (1.0f / matchSegment));
  }

  // Match's measure of the frame j frames after the last grid point's matchPhase:
  // K-weighted (then settled, if it is the settle frame), squared into the sums.
  void measure(Biquad<F4>& shelf, Biquad<F4>& highPass, F4 x, std::uint32_t j, bool settle) {
    const F4 l = highPass.step(shelf.step(x));
    if (settle) {
      settleSection(shelf);
      settleSection(highPass);
    }
    matchSums[(matchPhase + j) % 4] += l * l;  // four sums: no chain of adds
  }

  // The lanes of a section whose states are both below kSettleFloor are zeroed.
  static void settleSection(Biquad<F4>& q) {
    const auto tiny = (absolute(q.z1) < kSettleFloor) & (absolute(q.z2) < kSettleFloor);
    q.z1 = tiny ? F4{} : q.z1;
    q.z2 = tiny ? F4{} : q.z2;
  }

  void endMatchSegment() {
    const F4 sum = (matchSums[0] + matchSums[1]) + (matchSums[2] + matchSums[3]);
    for (F4& s : matchSums) s = F4{};
    matchPhase = 0;
    const double in = (static_cast<double>(sum[0]) + static_cast<double>(sum[1])) / matchSegment;
    const double out = (static_cast<double>(sum[2]) + static_cast<double>(sum[3])) / matchSegment;
    constexpr double silence = 1e-6;  // -60 dB: held through
    if (matchOn && in >= silence) {
      inPower = in + (inPower - in) * loudnessDecay;
      outPower = out + (outPower - out) * loudnessDecay;
      constexpr double lowest = 0.0630957344480193, highest = 15.848931924611133;  // -+12 dB, squared
      const double ratio = outPower > inPower * (1.0 / highest) ? inPower / outPower : highest;
      matchTarget = static_cast<float>(__builtin_sqrt(ratio < lowest ? lowest : ratio));
    }
    matchFrom = matchTo;
    const float next = matchTarget + (matchFrom - matchTarget) * matchGlide;
    matchTo = absolute(matchTarget - next) < 0.0001f ? matchTarget : next;
  }

  // Match off and settled: the measure starts afresh when it is next turned on.
  void restMatch() {
    matchFrom = matchTo = matchTarget = matchNow = 1.0f;
    matchPhase = 0;
    for (F4& s : matchSums) s = F4{};
    kShelf.clear();
    kHighPass.clear();
    inPower = outPower = 0.0;
  }

  static F4 lowBand(F4 bands) { return __builtin_shufflevector(bands, F4{}, 0, 1, 4, 4); }
  static F4 highBand(F4 bands) { return __builtin_shufflevector(bands, F4{}, 2, 3, 4, 4); }

  // Every 256 frames the recursive states that have decayed below kSettleFloor are
  // zeroed. Under flush-to-zero a decaying section does not always reach zero: once one
  // state word flushes and the other does not, the recursion can bounce around 1e-38 for
  // ever. Far below anything audible (-600 dBFS), this lets silence settle to exact
  // zeros. The harmonics path is left alone while it is skipped (Amount 0), so it resumes
  // where it stopped.
  static constexpr float kSettleFloor = 1e-30f;

  double rate = 48000.0;
  double lastFrequency = 0.0;  // Hz the filters were last designed for; 0: none
  bool hqActive = false;
  bool precise = false;  // the sections run in double: above kFloatSectionsMaxRate
  float toneCoef = 0.0f;
  // The channel states, kept in their lanes: lanes 0 and 1 are left and right, except
  // the crossover's 2 and 3 (its high-pass sections); unused lanes stay zero.
  SkewedChain<WideF, 4, 2> crossover;     // Linkwitz-Riley low-pass (L, R), high-pass (L, R) at fc
  HarmonicGenerator<F4> generator;        //
  Oversampler<F4> oversampler;            // used only while HQ is latched
  SkewedChain<WideF, 2, 4> harmonicBand;  // two high-pass at fc, two low-pass at fb
  SkewedChain<WideF, 2, 4> smallSpeaker;  // two high-pass at 200 Hz, two low-pass at 8 kHz
  F4 toneState{};                         // one-pole tone split
  Smoother amount, subGain, speakerFade, mix, deltaFactor;
  Smoother outputGain, guardFade;
  bool truePeakActive = false;  // HQ and Clip Guard both on at prepare
  Smoother monoFade;            // Mono Bass, 0 to 1
  bool matchOn = false;
  Biquad<F4> kShelf, kHighPass;            // K-weighting: input (L, R), output (L, R)
  double loudnessDecay = 0.0;              // per 256 frames
  float matchGlide = 0.0f;                 // the gain's remaining distance after 256 frames
  float matchFrom = 1.0f, matchTo = 1.0f;  // the gain at the last grid point and the next
  float matchTarget = 1.0f, matchNow = 1.0f;
  std::uint32_t matchPhase = 0;          // frames since the last grid point
  F4 matchSums[4]{};                     // squares: input (L, R), output (L, R)
  double inPower = 0.0, outPower = 0.0;  // K-weighted, left plus right
  static constexpr std::uint32_t subDelaySlots = 64;
  float subDelay[2][subDelaySlots]{};
  std::uint32_t subDelayIndex = 0;
  static constexpr std::uint32_t dryDelayCapacity = hqLatency + 1;
  float dryDelay[2][dryDelayCapacity]{};
  std::uint32_t dryDelaySize = 1;    // L: 1 before prepare, 37 after
  std::uint32_t dryDelayLength = 0;  // 36 while HQ is latched, else 0
  std::uint32_t dryDelayPosition = 0;
  std::uint32_t settleCountdown = chunkFrames;  // frames until tiny states are next zeroed
  // The crossover, harmonic band and small speaker again in double, used while precise
  // (kept apart from the members every frame touches).
  PreciseCrossover preciseCrossover;
  PreciseChain<4> preciseHarmonicBand;
  PreciseChain<4> preciseSmallSpeaker;
  TruePeakCeiling truePeak;  // used only while truePeakActive
};

}  // namespace qor::QOR_SIMD
