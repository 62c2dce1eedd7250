#include "product/dsp/BassEngine.h"
#include "product/dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

constexpr double kSmoothingMs = 20.0;

float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

template <std::size_t N>
void clearAll(std::array<Biquad, N>& sections)
{
    for (Biquad& s : sections)
        s.clear();
}

} // namespace

void ChannelState::clear()
{
    clearAll(crossoverLow);
    clearAll(crossoverHigh);
    generator.clear();
    oversampler.clear();
    clearAll(harmonicBand);
    clearAll(smallSpeaker);
    toneState = 0.0f;
}

BassEngine::Targets BassEngine::targetsOf(const Controls& c)
{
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

void BassEngine::prepare(double sampleRate, const Controls& controls)
{
    lastFrequency = 0.0;
    rate = sampleRate;
    hqActive = controls.hq > 0.5;
    const double fg = hqActive ? 4.0 * rate : rate;
    const double fl = std::min(0.45 * rate, 200.0);
    const double fh = std::min(0.45 * rate, 8000.0);
    for (ChannelState& ch : channels) {
        ch.generator.prepare(fg);
        ch.smallSpeaker[0].designHighPass(fl, rate);
        ch.smallSpeaker[1].designHighPass(fl, rate);
        ch.smallSpeaker[2].designLowPass(fh, rate);
        ch.smallSpeaker[3].designLowPass(fh, rate);
    }
    for (Smoother* s : {&amount, &subGain, &smallSpeaker, &mix, &deltaFactor})
        s->setTime(kSmoothingMs, rate);
    dryDelaySize = dryDelayCapacity;
    dryDelayLength = hqActive ? hqLatency : 0;
    reset(controls);
}

void BassEngine::reset(const Controls& controls)
{
    for (ChannelState& ch : channels)
        ch.clear();
    const Targets t = targetsOf(controls);
    amount.snap(t.amount);
    subGain.snap(t.subGain);
    smallSpeaker.snap(t.smallSpeaker);
    mix.snap(t.mix);
    deltaFactor.snap(t.deltaFactor);
    for (auto& line : dryDelay)
        line.fill(0.0f);
    for (auto& line : subDelay)
        line.fill(0.0f);
    dryDelayPosition = 0;
    subDelayIndex = 0;
    settleCountdown = chunkFrames;
}

void BassEngine::designForFrequency(double f)
{
    if (f == lastFrequency)
        return;
    lastFrequency = f;
    const double fc = std::min(0.45 * rate, f);
    const double fb = std::min(0.45 * rate, 6.0 * f);
    for (ChannelState& ch : channels) {
        for (Biquad& s : ch.crossoverLow)
            s.designLowPass(fc, rate);
        for (Biquad& s : ch.crossoverHigh)
            s.designHighPass(fc, rate);
        ch.harmonicBand[0].designHighPass(fc, rate);
        ch.harmonicBand[1].designHighPass(fc, rate);
        ch.harmonicBand[2].designLowPass(fb, rate);
        ch.harmonicBand[3].designLowPass(fb, rate);
    }
    // Pole of a one-pole low-pass at the band's geometric middle.
    toneCoef = static_cast<float>(std::exp(-2.0 * std::numbers::pi * std::sqrt(fc * fb) / rate));
}

void BassEngine::setTargets(const Targets& t)
{
    amount.target = t.amount;
    subGain.target = t.subGain;
    smallSpeaker.target = t.smallSpeaker;
    mix.target = t.mix;
    deltaFactor.target = t.deltaFactor;
    for (ChannelState& ch : channels)
        ch.generator.character = t.character;
}

void BassEngine::process(const float* const in[2], float* const out[2], std::uint32_t frames,
                         const Controls& controls, FeedSink* feed)
{
    // The input feed goes first, before out (which may alias in) is written.
    if (feed != nullptr) {
        float mono[chunkFrames];
        for (std::uint32_t start = 0; start < frames; start += chunkFrames) {
            const std::uint32_t n = std::min(chunkFrames, frames - start);
            for (std::uint32_t i = 0; i < n; ++i)
                mono[i] = (finiteOrZero(in[0][start + i]) + finiteOrZero(in[1][start + i])) * 0.5f;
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
        if (feed != nullptr)
            feed->harmonics(harmonicsFeed, n);
    }
}

void BassEngine::processChunk(const float* const in[2], float* const out[2], std::uint32_t frames,
                              float tone, float* harmonicsFeed)
{
    using namespace lanes;
    const float highWeight = tone < 0.0f ? 1.0f + tone : 1.0f;
    const float lowWeight = tone > 0.0f ? 1.0f - tone : 1.0f;
    const std::uint32_t subLead = hqActive ? hqLatency : 0;
    const std::uint32_t drySize = dryDelaySize;

    // Both channels' states in the two lanes for this chunk; stored back at its end.
    ChannelState& left = channels[0];
    ChannelState& right = channels[1];
    Sections<2> crossoverLow, crossoverHigh;
    Sections<4> band, speaker;
    crossoverLow.load(left.crossoverLow, right.crossoverLow);
    crossoverHigh.load(left.crossoverHigh, right.crossoverHigh);
    band.load(left.harmonicBand, right.harmonicBand);
    speaker.load(left.smallSpeaker, right.smallSpeaker);
    Generator generator;
    generator.load(left.generator, right.generator);
    F4 toneState = pair(left.toneState, right.toneState);
    Oversampling oversampling; // about 5 KiB of stack; only loaded in HQ
    if (hqActive)
        oversampling.load(left.oversampler, right.oversampler);

    for (std::uint32_t i = 0; i < frames; ++i) {
        const float A = amount.step();
        const float sub = subGain.step();
        const float S = smallSpeaker.step();
        const float M = mix.step();
        const float K = deltaFactor.step();
        // position = (position + 1) mod L; read at (L + position - length) mod L.
        dryDelayPosition = dryDelayPosition + 1 == drySize ? 0 : dryDelayPosition + 1;
        const auto dryWrite = static_cast<std::size_t>(dryDelayPosition);
        const auto dryRead = static_cast<std::size_t>(dryDelayPosition >= dryDelayLength
                                                          ? dryDelayPosition - dryDelayLength
                                                          : dryDelayPosition + drySize - dryDelayLength);

        const F4 x = lanes::finiteOrZero(pair(in[0][i], in[1][i]));
        const F4 low = crossoverLow.run(x);
        const F4 high = crossoverHigh.run(x);

        // Harmonics: skipped entirely, states untouched, while the smoothed Amount is 0.
        F4 h{};
        if (A > 0.0f) {
            const F4 s = hqActive ? oversampling.process(low, generator) : generator.step(low);
            const F4 limited = band.run(s);
            const F4 lowPart = toneState = limited + (toneState - limited) * toneCoef;
            const F4 highPart = limited - lowPart;
            h = (highPart * highWeight + lowPart * lowWeight) * A * 1.5f;
        }
        harmonicsFeed[i] = (h[0] + h[1]) * 0.5f;

        // Sub path, delayed like the harmonics in HQ.
        const F4 subPath = low * sub + high;
        const std::uint32_t subWrite = (subDelayIndex + subLead) % subDelaySlots;
        const std::uint32_t subRead = subDelayIndex % subDelaySlots;
        subDelay[0][subWrite] = subPath[0];
        subDelay[1][subWrite] = subPath[1];
        F4 y = h + pair(subDelay[0][subRead], subDelay[1][subRead]);

        // Mix and Delta against the dry band sum, delayed like the processed path.
        const F4 dry = low + high;
        dryDelay[0][dryWrite] = dry[0];
        dryDelay[1][dryWrite] = dry[1];
        if (M != 1.0f || K != 1.0f) {
            const F4 r = pair(dryDelay[0][dryRead], dryDelay[1][dryRead]);
            y = (y - r) * M + K * r;
        }

        // Small Speaker: always running, faded in by S.
        const F4 p = speaker.run(y);
        const F4 o = y + (p - y) * S;
        out[0][i] = o[0];
        out[1][i] = o[1];
        subDelayIndex = (subDelayIndex + 1) % subDelaySlots;

        // Counted in frames since the reset, so any block split settles at the same frames.
        if (--settleCountdown == 0) {
            settleCountdown = chunkFrames;
            crossoverLow.settle();
            crossoverHigh.settle();
            speaker.settle();
            if (A > 0.0f) {
                band.settle();
                toneState = settled(toneState);
                generator.prevOut = settled(generator.prevOut);
            }
        }
    }

    crossoverLow.store(left.crossoverLow, right.crossoverLow);
    crossoverHigh.store(left.crossoverHigh, right.crossoverHigh);
    band.store(left.harmonicBand, right.harmonicBand);
    speaker.store(left.smallSpeaker, right.smallSpeaker);
    generator.store(left.generator, right.generator);
    left.toneState = toneState[0];
    right.toneState = toneState[1];
    if (hqActive)
        oversampling.store(left.oversampler, right.oversampler);
}

} // namespace qor
