#pragma once

// A plain, one-sample-at-a-time reading of the signal path, written straight down the
// steps of the harmonics engine, oversampler and output stage with the scalar building
// blocks. The engine (both channels in SIMD lanes, chunked) must give the same bits.
// tanh is a parameter so the same reading can run with the library's tanhf.

#include "product/dsp/Biquad.h"
#include "product/dsp/Controls.h"
#include "product/dsp/HalfbandStage.h"
#include "product/dsp/Smoother.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dsptest {

class ScalarReference {
public:
  using Tanh = float (*)(float);

  explicit ScalarReference(Tanh tanhFunction) : tanh32(tanhFunction) {}

  void prepare(double fs, const qor::Controls& c) {
    lastFrequency = 0.0;
    rate = fs;
    hq = c.hq > 0.5;
    const double fg = hq ? 4.0 * fs : fs;
    for (Channel& ch : channels) {
      ch.peakDecay = static_cast<float>(std::exp(-1000.0 / (fg * 10.0)));
      ch.dcCoef = static_cast<float>(std::exp(-2.0 * std::numbers::pi * 5.0 / fg));
      const double fl = std::min(0.45 * fs, 200.0), fh = std::min(0.45 * fs, 8000.0);
      ch.speaker[0].designHighPass(fl, fs);
      ch.speaker[1].designHighPass(fl, fs);
      ch.speaker[2].designLowPass(fh, fs);
      ch.speaker[3].designLowPass(fh, fs);
    }
    for (qor::Smoother* s : {&amount, &subGain, &smallSpeaker, &mix, &deltaFactor})
      s->coefficient = static_cast<float>(1.0 - std::exp(-1000.0 / (fs * 20.0)));
    dryLength = hq ? 36 : 0;
    reset(c);
  }

  void reset(const qor::Controls& c) {
    for (Channel& ch : channels) {
      for (auto* group : {ch.xLow.data(), ch.xHigh.data()})
        for (int i = 0; i < 2; ++i) group[i].clear();
      for (auto* group : {ch.band.data(), ch.speaker.data()})
        for (int i = 0; i < 4; ++i) group[i].clear();
      ch.peak = ch.prevOut = ch.toneState = 0.0f;
      // The DC blocker starts from what silence shapes to, so silence stays exactly 0.
      ch.prevShaped = shape(0.0f, 0.01f, characterOf(c));
      ch.up1.clear();
      ch.up2.clear();
      ch.down1.clear();
      ch.down2.clear();
      ch.sub.fill(0.0f);
      ch.dry.fill(0.0f);
    }
    amount.snap(static_cast<float>(c.amount / 100.0));
    subGain.snap(c.sub <= -60.0 ? 0.0f : static_cast<float>(std::pow(10.0, c.sub / 20.0)));
    smallSpeaker.snap(c.smallSpeaker > 0.5 ? 1.0f : 0.0f);
    mix.snap(static_cast<float>(c.mix / 100.0));
    deltaFactor.snap(c.delta > 0.5 ? 0.0f : 1.0f);
    subIndex = 0;
    dryPosition = 0;
  }

  void process(const float* const in[2], float* const out[2], std::uint32_t frames, const qor::Controls& c) {
    const double f = c.frequency;
    if (f != lastFrequency) {
      lastFrequency = f;
      const double fc = std::min(0.45 * rate, f), fb = std::min(0.45 * rate, 6.0 * f);
      for (Channel& ch : channels) {
        for (auto& s : ch.xLow) s.designLowPass(fc, rate);
        for (auto& s : ch.xHigh) s.designHighPass(fc, rate);
        ch.band[0].designHighPass(fc, rate);
        ch.band[1].designHighPass(fc, rate);
        ch.band[2].designLowPass(fb, rate);
        ch.band[3].designLowPass(fb, rate);
      }
      toneCoef = static_cast<float>(std::exp(-2.0 * std::numbers::pi * std::sqrt(fc * fb) / rate));
    }
    amount.target = static_cast<float>(c.amount / 100.0);
    subGain.target = c.sub <= -60.0 ? 0.0f : static_cast<float>(std::pow(10.0, c.sub / 20.0));
    smallSpeaker.target = c.smallSpeaker > 0.5 ? 1.0f : 0.0f;
    mix.target = static_cast<float>(c.mix / 100.0);
    deltaFactor.target = c.delta > 0.5 ? 0.0f : 1.0f;
    const float character = characterOf(c);
    const float t = static_cast<float>(c.tone / 100.0);

    for (std::uint32_t i = 0; i < frames; ++i) {
      const float A = amount.step(), sub = subGain.step(), S = smallSpeaker.step(), M = mix.step(),
                  K = deltaFactor.step();
      dryPosition = (dryPosition + 1) % 37;
      for (int k = 0; k < 2; ++k) {
        Channel& ch = channels[static_cast<std::size_t>(k)];
        const float x = std::fabs(in[k][i]) <= qor::BassEngine::inputLimit ? in[k][i] : 0.0f;
        float low = x, high = x;
        for (auto& s : ch.xLow) low = s.step(low);
        for (auto& s : ch.xHigh) high = s.step(high);
        float h = 0.0f;
        if (A > 0.0f) {
          float s = hq ? oversampled(ch, low, character) : generate(ch, low, character);
          for (auto& b : ch.band) s = b.step(s);
          const float lowPart = ch.toneState = s + (ch.toneState - s) * toneCoef;
          const float highPart = s - lowPart;
          h = (highPart * (t < 0 ? 1 + t : 1) + lowPart * (t > 0 ? 1 - t : 1)) * A * 1.5f;
        }
        ch.sub[(subIndex + (hq ? 36 : 0)) % 64] = low * sub + high;
        float y = h + ch.sub[subIndex % 64];
        ch.dry[dryPosition] = low + high;
        if (M != 1.0f || K != 1.0f) {
          const float r = ch.dry[(37 + dryPosition - dryLength) % 37];
          y = (y - r) * M + K * r;
        }
        float p = y;
        for (auto& s : ch.speaker) p = s.step(p);
        out[k][i] = y + (p - y) * S;
      }
      subIndex = (subIndex + 1) % 64;
    }
  }

private:
  struct Channel {
    std::array<qor::Biquad, 2> xLow, xHigh;
    std::array<qor::Biquad, 4> band, speaker;
    float dcCoef = 0, prevShaped = 0, prevOut = 0, peak = 0, peakDecay = 0, toneState = 0;
    qor::HalfbandStage<65> up1, down2;
    qor::HalfbandStage<17> up2, down1;
    std::array<float, 64> sub{};
    std::array<float, 37> dry{};
  };

  static float characterOf(const qor::Controls& c) {
    return std::clamp(static_cast<float>(c.character / 100.0), 0.0f, 1.0f);
  }

  float shape(float x, float m, float character) const {
    const float u = x / m;
    const float even = std::fabs(u) - 0.6366f;
    const float odd = 2.0f * (tanh32(3.0f * u) / std::tanh(3.0f) - u);
    return m * (even + character * (odd - even));
  }

  float generate(Channel& ch, float x, float character) const {
    ch.peak = std::max(ch.peak * ch.peakDecay, std::fabs(x));
    const float shaped = shape(x, std::max(0.01f, ch.peak), character);
    const float out = shaped - ch.prevShaped + ch.dcCoef * ch.prevOut;
    ch.prevShaped = shaped;
    ch.prevOut = out;
    return out;
  }

  float oversampled(Channel& ch, float x, float character) const {
    ch.up1.push(x);
    ch.up1.push(0.0f);
    const float u0 = 2.0f * ch.up1.fir(1), u1 = 2.0f * ch.up1.fir(0);
    float r[4];
    ch.up2.push(u0);
    ch.up2.push(0.0f);
    r[0] = 2.0f * ch.up2.fir(1);
    r[1] = 2.0f * ch.up2.fir(0);
    ch.up2.push(u1);
    ch.up2.push(0.0f);
    r[2] = 2.0f * ch.up2.fir(1);
    r[3] = 2.0f * ch.up2.fir(0);
    float g[4];
    for (int k = 0; k < 4; ++k) g[k] = generate(ch, r[k], character);
    ch.down1.push(g[0]);
    const float w0 = ch.down1.fir(0);
    ch.down1.push(g[1]);
    ch.down1.push(g[2]);
    const float w1 = ch.down1.fir(0);
    ch.down1.push(g[3]);
    ch.down2.push(w0);
    const float s = ch.down2.fir(0);
    ch.down2.push(w1);
    return s;
  }

  Tanh tanh32;
  double rate = 48000.0, lastFrequency = 0.0;
  bool hq = false;
  float toneCoef = 0.0f;
  std::array<Channel, 2> channels;
  qor::Smoother amount, subGain, smallSpeaker, mix, deltaFactor;
  std::uint32_t subIndex = 0, dryLength = 0;
  std::uint64_t dryPosition = 0;
};

}  // namespace dsptest
