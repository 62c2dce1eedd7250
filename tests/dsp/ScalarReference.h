#pragma once

// A plain, one-sample-at-a-time reading of the signal path, written straight down the
// steps of the harmonics engine, the oversampler and the output stage, one channel after
// the other (Output, Clip Guard and Match as they stand from the start: none turned on or
// off on the way). It shares no code with the engine: its filters, half-band stages, smoothers
// and generator are written out here, so the engine (both channels in lanes, chunked, in
// either instruction set) giving the same bits says something about each of them. tanh
// is a parameter so the same reading can run with the library's tanhf.

#include "product/dsp/SignalPath.h"
#include "product/dsp/ParamValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace dsptest {

class ScalarReference {
public:
  using Tanh = float (*)(float);

  explicit ScalarReference(Tanh tanhFunction) : tanh32(tanhFunction) {
    for (Channel& ch : channels) {
      // The 65-tap stages run at twice the rate and the 17-tap stages at four times. Their delays
      // in base-rate samples are 16 + 2 + 2 + 16 = 36, which is the 36 used by the sub and dry
      // delays.
      for (auto* stage : {&ch.up1, &ch.down2}) stage->design(65);
      for (auto* stage : {&ch.up2, &ch.down1}) stage->design(17);
    }
  }

  void prepare(double fs, const qor::ParamValues& c) {
    lastFrequency = 0.0;
    rate = fs;
    precise = fs > 50000.0;
    hq = c.hq > 0.5;
    const double fg = hq ? 4.0 * fs : fs;
    for (Channel& ch : channels) {
      ch.peakDecay = static_cast<float>(std::exp(-1000.0 / (fg * 10.0)));
      ch.dcCoef = static_cast<float>(std::exp(-2.0 * std::numbers::pi * 5.0 / fg));
      ch.powerCoef = static_cast<float>(1.0 - std::exp(-1000.0 / (fg * 20.0)));
      const double fl = std::min(0.45 * fs, 200.0), fh = std::min(0.45 * fs, 8000.0);
      ch.speaker[0] = ch.speaker[1] = Section::highPass(fl, fs);
      ch.speaker[2] = ch.speaker[3] = Section::lowPass(fh, fs);
    }
    for (Glide* g : {&amount, &subGain, &smallSpeaker, &mix, &deltaFactor, &monoBass, &output, &guard})
      g->coefficient = static_cast<float>(1.0 - std::exp(-1000.0 / (fs * 20.0)));
    dryLength = hq ? 36 : 0;
    // BS.1770's K-weighting: its shelf and high-pass from their analogue forms.
    const double k = std::tan(std::numbers::pi * std::min(1681.974450955533, 0.45 * fs) / fs);
    const double q = 0.7071752369554196, vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416), a0 = 1.0 + k / q + k * k;
    const double kh = std::tan(std::numbers::pi * 38.13547087602444 / fs), qh = 0.5003270373238773;
    const double ah = 1.0 + kh / qh + kh * kh;
    for (std::array<Form<float>, 2>& lane : kWeighting) {
      lane[0] = {
          static_cast<float>((vh + vb * k / q + k * k) / a0), static_cast<float>(2.0 * (k * k - vh) / a0),
          static_cast<float>((vh - vb * k / q + k * k) / a0), static_cast<float>(2.0 * (k * k - 1.0) / a0),
          static_cast<float>((1.0 - k / q + k * k) / a0)};
      lane[1] = {1.0f, -2.0f, 1.0f, static_cast<float>(2.0 * (kh * kh - 1.0) / ah),
                 static_cast<float>((1.0 - kh / qh + kh * kh) / ah)};
    }
    loudnessDecay = std::exp(-256.0 / (3.0 * fs));
    matchGlide = static_cast<float>(std::exp(-256.0 * 1000.0 / (300.0 * fs)));
    reset(c);
  }

  void reset(const qor::ParamValues& c) {
    for (Channel& ch : channels) {
      for (auto* group : {ch.xLow.data(), ch.xHigh.data()})
        for (int i = 0; i < 2; ++i) group[i].clear();
      for (auto* group : {ch.band.data(), ch.speaker.data()})
        for (int i = 0; i < 4; ++i) group[i].clear();
      ch.peak = ch.prevOut = ch.toneState = 0.0f;
      // The DC blocker starts from what silence shapes to, so silence stays exactly 0.
      ch.prevShaped = shape(0.0f, 0.01f, characterOf(c));
      // Reach from rest: the note's measures at 0, the third's weights, not gliding.
      ch.reachNow = ch.reachTarget = reachOf(c);
      if (ch.reachNow != 0.0f) ch.prevShaped = reached(ch.prevShaped, 0.0f, ch.reachNow);
      ch.power = ch.slopePower = ch.previous = 0.0f;
      orderWeights(0.0f, 0.0f, 0.0f, ch.weightFrom);
      std::fill(std::begin(ch.weightStep), std::end(ch.weightStep), 0.0f);
      ch.weightPhase = 0;
      for (auto* stage : {&ch.up1, &ch.up2, &ch.down1, &ch.down2})
        stage->past.assign(stage->past.size(), 0.0f);
      ch.sub.fill(0.0f);
      ch.dry.fill(0.0f);
    }
    amount.current = amount.target = static_cast<float>(c.amount / 100.0);
    subGain.current = subGain.target = subGainOf(c);
    smallSpeaker.current = smallSpeaker.target = c.smallSpeaker > 0.5 ? 1.0f : 0.0f;
    mix.current = mix.target = static_cast<float>(c.mix / 100.0);
    deltaFactor.current = deltaFactor.target = c.delta > 0.5 ? 0.0f : 1.0f;
    monoBass.current = monoBass.target = c.monoBass > 0.5 ? 1.0f : 0.0f;
    output.current = output.target = outputOf(c);
    guard.current = guard.target = c.clipGuard > 0.5 ? 1.0f : 0.0f;
    for (auto& lane : kWeighting)
      for (Form<float>& f : lane) f.z1 = f.z2 = 0.0f;
    for (auto& sum : sums) sum.fill(0.0f);
    inPower = outPower = 0.0;
    gainFrom = gainTo = gainTarget = 1.0f;
    phase = 0;
    subIndex = 0;
    dryPosition = 0;
  }

  void process(const float* const in[2], float* const out[2], std::uint32_t frames,
               const qor::ParamValues& c) {
    const double f = c.frequency;
    if (f != lastFrequency) {
      lastFrequency = f;
      const double fc = std::min(0.45 * rate, f), fb = std::min(0.45 * rate, 6.0 * f);
      const Section lowAtFc = Section::lowPass(fc, rate), highAtFc = Section::highPass(fc, rate),
                    lowAtFb = Section::lowPass(fb, rate);
      // A redesign keeps the states.
      for (Channel& ch : channels) {
        for (Section* s : {&ch.xLow[0], &ch.xLow[1]}) s->take(lowAtFc);
        for (Section* s : {&ch.xHigh[0], &ch.xHigh[1], &ch.band[0], &ch.band[1]}) s->take(highAtFc);
        for (Section* s : {&ch.band[2], &ch.band[3]}) s->take(lowAtFb);
      }
      toneCoef = static_cast<float>(std::exp(-2.0 * std::numbers::pi * std::sqrt(fc * fb) / rate));
      orderScale =
          static_cast<float>(2.0 * std::numbers::pi * std::min(300.0, 3.0 * f) / (hq ? 4.0 * rate : rate));
    }
    for (Channel& ch : channels) ch.reachTarget = reachOf(c);
    amount.target = static_cast<float>(c.amount / 100.0);
    subGain.target = subGainOf(c);
    smallSpeaker.target = c.smallSpeaker > 0.5 ? 1.0f : 0.0f;
    mix.target = static_cast<float>(c.mix / 100.0);
    deltaFactor.target = c.delta > 0.5 ? 0.0f : 1.0f;
    monoBass.target = c.monoBass > 0.5 ? 1.0f : 0.0f;
    output.target = outputOf(c);
    const bool matching = c.match > 0.5;
    const float character = characterOf(c);
    const float t = static_cast<float>(c.tone / 100.0);

    for (std::uint32_t i = 0; i < frames; ++i) {
      // The engine takes Reach's path for a whole chunk of frames unless Reach is settled
      // at 0 where the chunk begins.
      if (i % qor::SignalPath::chunkFrames == 0)
        for (Channel& ch : channels) ch.reaching = ch.reachNow != 0.0f || ch.reachTarget != 0.0f;
      const float A = amount.step(), sub = subGain.step(), S = smallSpeaker.step(), M = mix.step(),
                  K = deltaFactor.step(), W = monoBass.step();
      dryPosition = (dryPosition + 1) % 37;
      // The bands of both channels first: Mono Bass glides their lows to the mid.
      float lows[2], highs[2];
      for (int k = 0; k < 2; ++k) {
        Channel& ch = channels[static_cast<std::size_t>(k)];
        const float x = std::fabs(in[k][i]) <= qor::SignalPath::inputLimit ? in[k][i] : 0.0f;
        lows[k] = through(ch.xLow, x);
        highs[k] = through(ch.xHigh, x);
      }
      const float mid = (lows[0] + lows[1]) * 0.5f;
      float hLeft = 0.0f, y[2], loud[4];
      for (int k = 0; k < 2; ++k) {
        Channel& ch = channels[static_cast<std::size_t>(k)];
        const float dryLow = lows[k], high = highs[k];
        const float low = W == 0.0f ? dryLow : W == 1.0f ? mid : dryLow + (mid - dryLow) * W;
        float h = 0.0f;
        if (A > 0.0f) {
          float s = hq ? oversampled(ch, low, character) : generate(ch, low, character);
          s = through(ch.band, s);
          const float lowPart = ch.toneState = s + (ch.toneState - s) * toneCoef;
          const float highPart = s - lowPart;
          h = (highPart * (t < 0 ? 1 + t : 1) + lowPart * (t > 0 ? 1 - t : 1)) * A * 1.5f;
        }
        // Fully mono, the harmonics are made once, on the left, for both channels.
        if (k == 0) hLeft = h;
        if (W == 1.0f) h = hLeft;
        ch.sub[(subIndex + (hq ? 36 : 0)) % 64] = low * sub + high;
        y[k] = h + ch.sub[subIndex % 64];
        ch.dry[dryPosition] = dryLow + high;
        loud[k] = std::fabs(in[k][i]) <= qor::SignalPath::inputLimit ? in[k][i] : 0.0f;
        loud[2 + k] = y[k];
        if (M != 1.0f || K != 1.0f) {
          const float r = ch.dry[(37 + dryPosition - dryLength) % 37];
          loud[2 + k] = (y[k] - r) * M + r;  // Match hears the output without Delta
          y[k] = (y[k] - r) * M + K * r;
        }
      }
      // Match's gain: a straight line from one grid point (every 256 frames) to the next.
      float gain = 1.0f;
      if (matching) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
          float v = loud[lane];
          for (Form<float>& section : kWeighting[lane]) v = section.step(v);
          sums[phase % 4][lane] += v * v;
        }
        gain = gainFrom + (gainTo - gainFrom) * (static_cast<float>(phase + 1) * (1.0f / 256.0f));
        if (++phase == 256) gridPoint();
      }
      const float O = output.step(), F = guard.step();
      for (int k = 0; k < 2; ++k) {
        Channel& ch = channels[static_cast<std::size_t>(k)];
        float v = y[k] * (gain * O);
        if (F != 0.0f) v = F == 1.0f ? clipped(v) : v + (clipped(v) - v) * F;
        const float p = through(ch.speaker, v);
        out[k][i] = v + (p - v) * S;
      }
      subIndex = (subIndex + 1) % 64;
    }
  }

private:
  // Butterworth section, RBJ cookbook, transposed direct form II: in float, or with
  // coefficients and states in double for the rates above 50 kHz.
  template <class T>
  struct Form {
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    T step(T x) {
      const T y = b0 * x + z1;
      z1 = b1 * x - a1 * y + z2;
      z2 = b2 * x - a2 * y;
      return y;
    }
  };
  struct Section {
    Form<float> single;
    Form<double> wide;
    static Section lowPass(double fc, double fs) { return design(fc, fs, false); }
    static Section highPass(double fc, double fs) { return design(fc, fs, true); }
    static Section design(double fc, double fs, bool high) {
      const double w = 2.0 * std::numbers::pi * fc / fs;
      const double c = std::cos(w), a = std::sin(w) / std::sqrt(2.0), n = 1.0 + a;
      Section s;
      s.wide.b0 = s.wide.b2 = (high ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0) / n;
      s.wide.b1 = high ? -(1.0 + c) / n : (1.0 - c) / n;
      s.wide.a1 = -2.0 * c / n;
      s.wide.a2 = (1.0 - a) / n;
      s.single.b0 = static_cast<float>(s.wide.b0);
      s.single.b1 = static_cast<float>(s.wide.b1);
      s.single.b2 = static_cast<float>(s.wide.b2);
      s.single.a1 = static_cast<float>(s.wide.a1);
      s.single.a2 = static_cast<float>(s.wide.a2);
      return s;
    }
    void take(const Section& d) {
      single = {d.single.b0, d.single.b1, d.single.b2, d.single.a1, d.single.a2, single.z1, single.z2};
      wide = {d.wide.b0, d.wide.b1, d.wide.b2, d.wide.a1, d.wide.a2, wide.z1, wide.z2};
    }
    void clear() { single.z1 = single.z2 = 0.0f, wide.z1 = wide.z2 = 0.0; }
  };

  // x through sections in series, in double between them when precise.
  template <std::size_t N>
  float through(std::array<Section, N>& chain, float x) const {
    if (!precise) {
      for (Section& s : chain) x = s.single.step(x);
      return x;
    }
    double v = x;
    for (Section& s : chain) v = s.wide.step(v);
    return static_cast<float>(v);
  }

  // Kaiser-windowed half-band FIR; past[j] is the sample pushed j pushes ago.
  struct Halfband {
    std::vector<double> taps;
    std::vector<float> past;
    void design(std::size_t n) {
      const double c = static_cast<double>(n - 1) / 2.0;
      auto i0 = [](double x) {
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 32; ++k) {
          term *= (x / (2.0 * k)) * (x / (2.0 * k));
          sum += term;
        }
        return sum;
      };
      taps.assign(n, 0.0);
      double total = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double d = static_cast<double>(i) - c;
        const long whole = static_cast<long>(d);
        // Even offsets get exact zeros, because the sine would leave small rounding residues
        // there. The offsets are whole numbers only for odd n.
        const double ideal = whole == 0       ? 0.5
                             : whole % 2 == 0 ? 0.0
                                              : std::sin(d * std::numbers::pi / 2.0) / (d * std::numbers::pi);
        taps[i] = ideal * (i0(8.0 * std::sqrt(1.0 - (d / c) * (d / c))) / i0(8.0));
        total += taps[i];
      }
      for (double& h : taps) h /= total;
      // One extra slot lets fir(1) read a full window that starts one push back.
      past.assign(n + 1, 0.0f);
    }
    void push(float x) {
      past.pop_back();
      past.insert(past.begin(), x);
    }
    float fir(std::size_t a) const {
      double sum = 0.0;
      for (std::size_t k = 0; k < taps.size(); ++k) sum += taps[k] * static_cast<double>(past[a + k]);
      return static_cast<float>(sum);
    }
  };

  struct Glide {
    float coefficient = 1, current = 0, target = 0;
    float step() {
      const float before = current;
      current += (target - current) * coefficient;
      // Float steps can become too small to move current, so a stall also snaps to the target.
      // Going from 0 to 1 at 48 kHz, the 0.0001 threshold is reached after about 8840 steps.
      if (std::fabs(target - current) < 0.0001f || current == before) current = target;
      return current;
    }
  };

  struct Channel {
    std::array<Section, 2> xLow, xHigh;
    std::array<Section, 4> band, speaker;
    float dcCoef = 0, prevShaped = 0, prevOut = 0, peak = 0, peakDecay = 0, toneState = 0;
    // Reach: its glide, the note's power and slope power, the weights' span.
    bool reaching = false;
    float reachNow = 0, reachTarget = 0, powerCoef = 0, power = 0, slopePower = 0, previous = 0;
    float weightFrom[5]{}, weightStep[5]{};
    std::uint32_t weightPhase = 0;
    Halfband up1, up2, down1, down2;
    std::array<float, 64> sub{};
    std::array<float, 37> dry{};
  };

  static float outputOf(const qor::ParamValues& c) {
    return static_cast<float>(std::pow(10.0, std::clamp(c.output, -24.0, 12.0) / 20.0));
  }

  // Clip Guard: t + k u / sqrt(1 + u^2) above t = -6 dBFS, u = (|x| - t) / k, below 0.966.
  static float clipped(float x) {
    const float t = 0.5011872f, ceiling = 0.966f, k = ceiling - t, a = std::fabs(x);
    if (!(a > t)) return x;
    const float u = std::min((a - t) * (1.0f / k), 1e4f);
    const float o = std::min(t + k * (u / std::sqrt(1.0f + u * u)), ceiling);
    return x < 0.0f ? -o : o;
  }

  // Match's grid point: the 3 s powers of the input and of the output take the last 256
  // frames (unless the input was below -60 dB), and the gain heads for the ratio of their
  // roots, within +-12 dB.
  void gridPoint() {
    float total[4];
    for (std::size_t lane = 0; lane < 4; ++lane)
      total[lane] = (sums[0][lane] + sums[1][lane]) + (sums[2][lane] + sums[3][lane]);
    for (auto& sum : sums) sum.fill(0.0f);
    phase = 0;
    const double in = (static_cast<double>(total[0]) + static_cast<double>(total[1])) / 256.0;
    const double out = (static_cast<double>(total[2]) + static_cast<double>(total[3])) / 256.0;
    if (in >= 1e-6) {
      inPower = in + (inPower - in) * loudnessDecay;
      outPower = out + (outPower - out) * loudnessDecay;
      const double highest = 15.848931924611133, lowest = 0.0630957344480193;  // +-12 dB, squared
      const double ratio = outPower > inPower / highest ? inPower / outPower : highest;
      gainTarget = static_cast<float>(std::sqrt(std::max(ratio, lowest)));
    }
    gainFrom = gainTo;
    const float next = gainTarget + (gainFrom - gainTarget) * matchGlide;
    gainTo = std::fabs(gainTarget - next) < 0.0001f ? gainTarget : next;
  }

  static float characterOf(const qor::ParamValues& c) {
    return std::clamp(static_cast<float>(c.character / 100.0), 0.0f, 1.0f);
  }
  static float reachOf(const qor::ParamValues& c) {
    return std::clamp(static_cast<float>(c.reach / 100.0), 0.0f, 1.0f);
  }
  static float subGainOf(const qor::ParamValues& c) {
    return c.sub <= -60.0 ? 0.0f : static_cast<float>(std::pow(10.0, c.sub / 20.0));
  }

  // m scales x down to u and the result back up. At u = 0.5 the even curve gives -0.1366 and the
  // odd curve about 0.82; character 0 selects the first, 1 the second.
  float shape(float x, float m, float character) const {
    const float u = x / m;
    const float even = std::fabs(u) - 0.6366f;
    const float odd = 2.0f * (tanh32(3.0f * u) / std::tanh(3.0f) - u);
    return m * (even + character * (odd - even));
  }

  // Reach's weights of the odd orders 3 to 11: the order fT / f = scale / w, with w from
  // the slope's power over the note's, shared between the two nearest at constant power.
  static void orderWeights(float power, float slope, float scale, float* w) {
    const float ratio = power / std::max(slope, power * 1e-8f + 1e-30f);
    const float k = std::clamp((scale * std::sqrt(ratio) - 1.0f) * 0.5f, 1.0f, 5.0f);
    float norm = 0.0f;
    for (int i = 0; i < 5; ++i) {
      w[i] = std::max(0.0f, 1.0f - std::fabs(k - static_cast<float>(i + 1)));
      norm += w[i] * w[i];
    }
    const float gain = 1.4f / std::sqrt(norm);
    for (int i = 0; i < 5; ++i) w[i] *= gain;
  }

  // Reach's shape: Chebyshev polynomials T3 .. T11 of x over its RMS amplitude.
  static float reachShape(float x, float power, const float* w) {
    const float scaled = std::max(2.0f * power, 0.01f * 0.01f);
    const float inverse = 1.0f / std::sqrt(scaled);
    const float u = std::clamp(x * inverse, -1.0f, 1.0f);
    float t[12];
    t[0] = 1.0f;
    t[1] = u;
    t[2] = 2.0f * u * u - 1.0f;
    for (int n = 3; n < 12; ++n) t[n] = 2.0f * u * t[n - 1] - t[n - 2];
    return (scaled * inverse) * (w[0] * t[3] + w[1] * t[5] + w[2] * t[7] + w[3] * t[9] + w[4] * t[11]);
  }

  static float reached(float shaped, float reachShaped, float reach) {
    return reach == 1.0f ? reachShaped : shaped + reach * (reachShaped - shaped);
  }

  float generate(Channel& ch, float x, float character) const {
    ch.peak = std::max(ch.peak * ch.peakDecay, std::fabs(x));
    float shaped = shape(x, std::max(0.01f, ch.peak), character);
    if (ch.reaching) {
      const float slope = x - ch.previous;
      ch.previous = x;
      ch.power = ch.power * (1.0f - ch.powerCoef) + (x * x) * ch.powerCoef;
      ch.slopePower = ch.slopePower * (1.0f - ch.powerCoef) + (slope * slope) * ch.powerCoef;
      if (ch.reachNow != ch.reachTarget) {
        ch.reachNow += (ch.reachTarget - ch.reachNow) * ch.powerCoef;
        if (std::fabs(ch.reachTarget - ch.reachNow) < 0.0001f) ch.reachNow = ch.reachTarget;
      }
      // The weights glide over spans of 64 samples from the order's weights where the
      // span begins.
      if (ch.weightPhase == 0) {
        float to[5];
        orderWeights(ch.power, ch.slopePower, orderScale, to);
        for (int k = 0; k < 5; ++k) ch.weightStep[k] = (to[k] - ch.weightFrom[k]) * (1.0f / 64.0f);
      }
      ++ch.weightPhase;
      float w[5];
      for (int k = 0; k < 5; ++k)
        w[k] = ch.weightFrom[k] + ch.weightStep[k] * static_cast<float>(ch.weightPhase);
      if (ch.weightPhase == 64) {
        std::copy(std::begin(w), std::end(w), ch.weightFrom);
        ch.weightPhase = 0;
      }
      shaped = reached(shaped, reachShape(x, ch.power, w), ch.reachNow);
    }
    const float out = shaped - ch.prevShaped + ch.dcCoef * ch.prevOut;
    ch.prevShaped = shaped;
    ch.prevOut = out;
    return out;
  }

  float oversampled(Channel& ch, float x, float character) const {
    ch.up1.push(x);
    // Stuffing a zero after each sample halves the level, hence the factor 2. fir(1) skips the
    // newest zero and gives the output at the moment x arrived; fir(0) gives the one after it.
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
    // Decimation keeps one output of two, so down1 is read after g[0] and g[2] only; g[3], and w1
    // below, are still pushed because later outputs need them.
    ch.down1.push(g[3]);
    ch.down2.push(w0);
    const float s = ch.down2.fir(0);
    ch.down2.push(w1);
    return s;
  }

  Tanh tanh32;
  double rate = 48000.0, lastFrequency = 0.0;
  bool hq = false;
  bool precise = false;  // the sections in double
  float toneCoef = 0.0f;
  float orderScale = 0.0f;  // Reach's: 2 pi min(300 Hz, 3 f) / fg
  std::array<Channel, 2> channels;
  Glide amount, subGain, smallSpeaker, mix, deltaFactor, monoBass, output, guard;
  std::array<std::array<Form<float>, 2>, 4> kWeighting;  // input L, R, output L, R
  std::array<std::array<float, 4>, 4> sums{};            // four sums by frame, each of the four lanes
  double inPower = 0.0, outPower = 0.0, loudnessDecay = 0.0;
  float matchGlide = 0.0f, gainFrom = 1.0f, gainTo = 1.0f, gainTarget = 1.0f;
  std::uint32_t phase = 0;
  std::uint32_t subIndex = 0, dryLength = 0;
  std::uint64_t dryPosition = 0;
};

}  // namespace dsptest
