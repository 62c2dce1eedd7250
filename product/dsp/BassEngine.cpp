#include "product/dsp/BassEngine.h"
#include "product/dsp/SmallSpeaker.h"
#include "product/dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

constexpr double kSmoothingMs = 20.0;

// The input as the path reads it (NaN fails the comparison too).
float usableOrZero(float x) { return std::fabs(x) <= BassEngine::inputLimit ? x : 0.0f; }

template <std::size_t N>
void clearAll(std::array<Biquad, N>& sections) {
  for (Biquad& s : sections) s.clear();
}

}  // namespace

void ChannelState::clear(float character) {
  clearAll(crossoverLow);
  clearAll(crossoverHigh);
  generator.rest(character);
  oversampler.clear();
  clearAll(harmonicBand);
  clearAll(smallSpeaker);
  toneState = 0.0f;
}

BassEngine::Targets BassEngine::targetsOf(const Controls& c) {
  Targets t{};
  t.amount = static_cast<float>(c.amount / 100.0);
  t.subGain = c.sub <= -60.0 ? 0.0f : static_cast<float>(std::pow(10.0, c.sub / 20.0));
  t.smallSpeaker = c.smallSpeaker > 0.5 ? 1.0f : 0.0f;
  t.mix = static_cast<float>(c.mix / 100.0);
  t.deltaFactor = c.delta > 0.5 ? 0.0f : 1.0f;
  t.character = std::clamp(static_cast<float>(c.character / 100.0), 0.0f, 1.0f);
  t.tone = static_cast<float>(c.tone / 100.0);
  return t;
}

void BassEngine::prepare(double sampleRate, const Controls& controls) {
  lastFrequency = 0.0;
  rate = sampleRate;
  hqActive = controls.hq > 0.5;
  const double fg = hqActive ? 4.0 * rate : rate;
  for (ChannelState& ch : channels) {
    ch.generator.prepare(fg);
    designSmallSpeaker(ch.smallSpeaker, rate);
  }
  for (Smoother* s : {&amount, &subGain, &smallSpeaker, &mix, &deltaFactor}) s->setTime(kSmoothingMs, rate);
  dryDelaySize = dryDelayCapacity;
  dryDelayLength = hqActive ? hqLatency : 0;
  reset(controls);
}

void BassEngine::reset(const Controls& controls) {
  const Targets t = targetsOf(controls);
  for (ChannelState& ch : channels) ch.clear(t.character);
  amount.snap(t.amount);
  subGain.snap(t.subGain);
  smallSpeaker.snap(t.smallSpeaker);
  mix.snap(t.mix);
  deltaFactor.snap(t.deltaFactor);
  for (auto& line : dryDelay) line.fill(0.0f);
  for (auto& line : subDelay) line.fill(0.0f);
  dryDelayPosition = 0;
  subDelayIndex = 0;
  settleCountdown = chunkFrames;
}

void BassEngine::designForFrequency(double f) {
  if (f == lastFrequency) return;
  lastFrequency = f;
  const double fc = std::min(0.45 * rate, f);
  const double fb = std::min(0.45 * rate, 6.0 * f);
  for (ChannelState& ch : channels) {
    for (Biquad& s : ch.crossoverLow) s.designLowPass(fc, rate);
    for (Biquad& s : ch.crossoverHigh) s.designHighPass(fc, rate);
    ch.harmonicBand[0].designHighPass(fc, rate);
    ch.harmonicBand[1].designHighPass(fc, rate);
    ch.harmonicBand[2].designLowPass(fb, rate);
    ch.harmonicBand[3].designLowPass(fb, rate);
  }
  // Pole of a one-pole low-pass at the band's geometric middle.
  toneCoef = static_cast<float>(std::exp(-2.0 * std::numbers::pi * std::sqrt(fc * fb) / rate));
}

void BassEngine::setTargets(const Targets& t) {
  amount.target = t.amount;
  subGain.target = t.subGain;
  smallSpeaker.target = t.smallSpeaker;
  mix.target = t.mix;
  deltaFactor.target = t.deltaFactor;
  for (ChannelState& ch : channels) ch.generator.character = t.character;
}

void BassEngine::process(const float* const in[2], float* const out[2], std::uint32_t frames,
                         const Controls& controls, FeedSink* feed) {
  // The input feed goes first, before out (which may alias in) is written.
  if (feed != nullptr) {
    float mono[chunkFrames];
    for (std::uint32_t start = 0; start < frames; start += chunkFrames) {
      const std::uint32_t n = std::min(chunkFrames, frames - start);
      for (std::uint32_t i = 0; i < n; ++i)
        mono[i] = (usableOrZero(in[0][start + i]) + usableOrZero(in[1][start + i])) * 0.5f;
      feed->input(mono, n);
    }
  }

  designForFrequency(controls.frequency);
  const Targets t = targetsOf(controls);
  setTargets(t);

  float harmonicsFeed[chunkFrames];
  for (std::uint32_t start = 0; start < frames; start += chunkFrames) {
    const std::uint32_t n = std::min(chunkFrames, frames - start);
    const float* const chunkIn[2] = {in[0] + start, in[1] + start};
    float* const chunkOut[2] = {out[0] + start, out[1] + start};
    processChunk(chunkIn, chunkOut, n, t.tone, harmonicsFeed);
    if (feed != nullptr) feed->harmonics(harmonicsFeed, n);
  }
}

void BassEngine::processChunk(const float* const in[2], float* const out[2], std::uint32_t frames, float tone,
                              float* harmonicsFeed) {
  // The chunk runs stage by stage (controls, crossover, harmonics, output), each over
  // all its frames, so a stage's frames overlap in the processor instead of waiting on
  // the whole chain of the frame before. Every value is computed exactly as frame by
  // frame: the stages only exchange per-frame values.
  using namespace lanes;
  ChannelState& left = channels[0];
  ChannelState& right = channels[1];

  // Tiny states are zeroed after one frame in every 256 since the reset; a chunk holds
  // at most one such frame.
  const std::uint32_t settleFrame = settleCountdown <= frames ? settleCountdown - 1 : chunkFrames;
  settleCountdown =
      settleCountdown <= frames ? settleCountdown - frames + chunkFrames : settleCountdown - frames;

  // 1. The five smoothed controls of every frame, in their order.
  float A[chunkFrames], sub[chunkFrames], S[chunkFrames], M[chunkFrames], K[chunkFrames];
  for (std::uint32_t i = 0; i < frames; ++i) {
    A[i] = amount.step();
    sub[i] = subGain.step();
    S[i] = smallSpeaker.step();
    M[i] = mix.step();
    K[i] = deltaFactor.step();
  }

  // 2. Crossover: low band in lanes 0, 1 and high band in lanes 2, 3.
  F4 bands[chunkFrames];
  {
    Crossover crossover;
    crossover.load(left, right);
    for (std::uint32_t i = 0; i < frames; ++i) {
      bands[i] = crossover.run(lanes::usableOrZero(pair(in[0][i], in[1][i])));
      if (i == settleFrame) crossover.sections.settle();
    }
    crossover.store(left, right);
  }

  // 3. Harmonics: skipped entirely, states untouched, in frames whose Amount is 0.
  F4 h[chunkFrames];
  {
    const float highWeight = tone < 0.0f ? 1.0f + tone : 1.0f;
    const float lowWeight = tone > 0.0f ? 1.0f - tone : 1.0f;
    Sections<4> band;
    band.load(left.harmonicBand, right.harmonicBand);
    Generator generator;
    generator.load(left.generator, right.generator);
    F4 toneState = pair(left.toneState, right.toneState);
    Oversampling oversampling;  // about 5 KiB of stack; only loaded in HQ
    if (hqActive) oversampling.load(left.oversampler, right.oversampler);
    for (std::uint32_t i = 0; i < frames; ++i) {
      h[i] = F4{};
      if (!(A[i] > 0.0f)) continue;
      const F4 low = Crossover::low(bands[i]);
      const F4 s = hqActive ? oversampling.process(low, generator) : generator.step(low);
      const F4 limited = band.run(s);
      const F4 lowPart = toneState = limited + (toneState - limited) * toneCoef;
      const F4 highPart = limited - lowPart;
      h[i] = (highPart * highWeight + lowPart * lowWeight) * A[i] * 1.5f;
      if (i == settleFrame) {
        band.settle();
        toneState = settled(toneState);
        generator.prevOut = settled(generator.prevOut);
      }
    }
    band.store(left.harmonicBand, right.harmonicBand);
    generator.store(left.generator, right.generator);
    left.toneState = toneState[0];
    right.toneState = toneState[1];
    if (hqActive) oversampling.store(left.oversampler, right.oversampler);
  }

  // 4. Sub path, Mix / Delta and Small Speaker, and the harmonics feed.
  const std::uint32_t subLead = hqActive ? hqLatency : 0;
  const std::uint32_t drySize = dryDelaySize;
  Sections<4> speaker;
  speaker.load(left.smallSpeaker, right.smallSpeaker);
  for (std::uint32_t i = 0; i < frames; ++i) {
    harmonicsFeed[i] = (h[i][0] + h[i][1]) * 0.5f;
    const F4 low = Crossover::low(bands[i]);
    const F4 high = Crossover::high(bands[i]);

    // The sub path is delayed like the harmonics in HQ.
    const F4 subPath = low * sub[i] + high;
    const std::uint32_t subWrite = (subDelayIndex + subLead) % subDelaySlots;
    const std::uint32_t subRead = subDelayIndex % subDelaySlots;
    subDelay[0][subWrite] = subPath[0];
    subDelay[1][subWrite] = subPath[1];
    F4 y = h[i] + pair(subDelay[0][subRead], subDelay[1][subRead]);
    subDelayIndex = (subDelayIndex + 1) % subDelaySlots;

    // Mix and Delta against the dry band sum, delayed like the processed path:
    // position = (position + 1) mod L; read at (L + position - length) mod L.
    dryDelayPosition = dryDelayPosition + 1 == drySize ? 0 : dryDelayPosition + 1;
    const auto dryWrite = static_cast<std::size_t>(dryDelayPosition);
    const auto dryRead = static_cast<std::size_t>(dryDelayPosition >= dryDelayLength
                                                      ? dryDelayPosition - dryDelayLength
                                                      : dryDelayPosition + drySize - dryDelayLength);
    const F4 dry = low + high;
    dryDelay[0][dryWrite] = dry[0];
    dryDelay[1][dryWrite] = dry[1];
    if (M[i] != 1.0f || K[i] != 1.0f) {
      const F4 r = pair(dryDelay[0][dryRead], dryDelay[1][dryRead]);
      y = (y - r) * M[i] + K[i] * r;
    }

    // Small Speaker: always running, faded in by S.
    const F4 p = speaker.run(y);
    const F4 o = y + (p - y) * S[i];
    out[0][i] = o[0];
    out[1][i] = o[1];
    if (i == settleFrame) speaker.settle();
  }
  speaker.store(left.smallSpeaker, right.smallSpeaker);
}

}  // namespace qor
