#include "product/dsp/BassEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qor {

namespace {

constexpr double kSmoothingMs = 20.0;

float finiteOrZero(float x) { return std::isfinite(x) ? x : 0.0f; }

template <std::size_t N>
float run(std::array<Biquad, N>& sections, float x)
{
    for (Biquad& s : sections)
        x = s.step(x);
    return x;
}

template <std::size_t N>
void clearAll(std::array<Biquad, N>& sections)
{
    for (Biquad& s : sections)
        s.clear();
}

template <std::size_t N>
void settleAll(std::array<Biquad, N>& sections)
{
    for (Biquad& s : sections) {
        if (std::fabs(s.z1) < ChannelState::kSettleFloor && std::fabs(s.z2) < ChannelState::kSettleFloor)
            s.z1 = s.z2 = 0.0f;
    }
}

void settle(float& state)
{
    if (std::fabs(state) < ChannelState::kSettleFloor)
        state = 0.0f;
}

} // namespace

void ChannelState::settleTinyStates(bool harmonicsRunning)
{
    settleAll(crossoverLow);
    settleAll(crossoverHigh);
    settleAll(smallSpeaker);
    if (harmonicsRunning) {
        settleAll(harmonicBand);
        settle(toneState);
        settle(generator.prevOut);
    }
}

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
    const float highWeight = tone < 0.0f ? 1.0f + tone : 1.0f;
    const float lowWeight = tone > 0.0f ? 1.0f - tone : 1.0f;
    const std::uint32_t subLead = hqActive ? hqLatency : 0;
    const std::uint32_t drySize = dryDelaySize;

    for (std::uint32_t i = 0; i < frames; ++i) {
        const float A = amount.step();
        const float sub = subGain.step();
        const float S = smallSpeaker.step();
        const float M = mix.step();
        const float K = deltaFactor.step();
        dryDelayPosition = (dryDelayPosition + 1) % drySize;
        const auto dryWrite = static_cast<std::size_t>(dryDelayPosition);
        const auto dryRead = static_cast<std::size_t>((drySize + dryDelayPosition - dryDelayLength) % drySize);

        float hSum = 0.0f;
        for (int c = 0; c < 2; ++c) {
            ChannelState& ch = channels[static_cast<std::size_t>(c)];
            const float x = finiteOrZero(in[c][i]);
            const float low = run(ch.crossoverLow, x);
            const float high = run(ch.crossoverHigh, x);

            float h = 0.0f;
            if (A > 0.0f) {
                HarmonicGenerator& gen = ch.generator;
                const float s = hqActive ? ch.oversampler.process(low, [&gen](float r) { return gen.step(r); })
                                         : gen.step(low);
                const float band = run(ch.harmonicBand, s);
                const float lowPart = ch.toneState = band + (ch.toneState - band) * toneCoef;
                const float highPart = band - lowPart;
                h = (highPart * highWeight + lowPart * lowWeight) * A * 1.5f;
            }
            hSum += h;

            auto& delayLine = subDelay[static_cast<std::size_t>(c)];
            delayLine[(subDelayIndex + subLead) % subDelaySlots] = low * sub + high;
            float y = h + delayLine[subDelayIndex % subDelaySlots];

            auto& dry = dryDelay[static_cast<std::size_t>(c)];
            dry[dryWrite] = low + high;
            if (M != 1.0f || K != 1.0f) {
                const float r = dry[dryRead];
                y = (y - r) * M + K * r;
            }
            const float p = run(ch.smallSpeaker, y);
            out[c][i] = y + (p - y) * S;
        }
        harmonicsFeed[i] = hSum * 0.5f;
        subDelayIndex = (subDelayIndex + 1) % subDelaySlots;
        // Counted in frames since the reset, so any block split settles at the same frames.
        if (--settleCountdown == 0) {
            settleCountdown = chunkFrames;
            for (ChannelState& ch : channels)
                ch.settleTinyStates(A > 0.0f);
        }
    }
}

} // namespace qor
