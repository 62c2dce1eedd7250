#pragma once

// The figures Reach is judged by, shared by its tests and by dunlo_reach_figures (bench/):
// phone-band levels of notes and of what Dunlo adds, intermodulation of two notes, the
// attack of transients, and bass lines rendered by fluidsynth from a MIDI file made here.

#include "product/dsp/Biquad.h"
#include "product/dsp/SmallSpeaker.h"
#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/FlushToZero.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace reach {

constexpr double kRate = 48000.0;
constexpr double kMinus12 = 0.25118864315095801;  // -12 dBFS

inline double db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// Through the engine (a fresh one, prepared at kRate) with these controls.
inline dsptest::Stereo process(const dsptest::Stereo& in, const qor::ParamValues& c,
                               qor::InstructionSet set = qor::loadedInstructionSet()) {
  ScopedFlushToZero ftz;
  qor::SignalPath engine(set);
  engine.prepare(kRate, c);
  return dsptest::render(engine, in, c);
}

// What Dunlo adds: the output with Delta on (Mix 100, Sub 0 dB: the bands cancel).
inline dsptest::Stereo added(const dsptest::Stereo& in, qor::ParamValues c) {
  c.delta = 1.0;
  c.mix = 100.0;
  c.sub = 0.0;
  return process(in, c);
}

// dB RMS of the left channel as a phone plays it (the Small Speaker filter), from the
// sample `from` on.
inline double phoneDb(const std::vector<float>& x, std::size_t from) {
  qor::SmallSpeakerSections s;
  qor::designSmallSpeaker(s, kRate);
  double sum = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    float v = x[i];
    for (auto& b : s) v = b.step(v);
    if (i >= from) sum += static_cast<double>(v) * static_cast<double>(v);
  }
  return db(std::sqrt(sum / static_cast<double>(x.size() - from)));
}

// dB RMS of the left channel above 4 kHz (two 4th-order Butterworth high-pass sections).
inline double above4kDb(const std::vector<float>& x, std::size_t from) {
  const qor::BiquadDesign d = qor::BiquadDesign::highPass(4000.0, kRate);
  qor::sse::Biquad<float> a, b, c, e;
  for (auto* q : {&a, &b, &c, &e}) q->set(d);
  double sum = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float v = e.step(c.step(b.step(a.step(x[i]))));
    if (i >= from) sum += static_cast<double>(v) * static_cast<double>(v);
  }
  return db(std::sqrt(sum / static_cast<double>(x.size() - from)));
}

// dB of the sine amplitude at hz in the left channel from `from` on (a Hann-windowed
// single-bin DFT, the window's gain taken out).
inline double toneDb(const std::vector<float>& x, std::size_t from, double hz) {
  const std::size_t n = x.size() - from;
  double re = 0.0, im = 0.0, wsum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w =
        0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    const double p = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
    re += w * static_cast<double>(x[from + i]) * std::cos(p);
    im += w * static_cast<double>(x[from + i]) * std::sin(p);
    wsum += w;
  }
  return db(2.0 * std::hypot(re, im) / wsum);
}

inline qor::ParamValues controls(double reach, double amount = 100.0, double frequency = 150.0) {
  qor::ParamValues c;
  c.reach = reach;
  c.amount = amount;
  c.frequency = frequency;
  return c;
}

// A note at -12 dBFS: its phone-band output level, and the phone-band level of what is
// added against the note's own RMS level (-15 dB).
struct Note {
  double hz, phoneOut, addedToNote;
};
inline Note note(double hz, const qor::ParamValues& c) {
  const std::size_t n = static_cast<std::size_t>(kRate * 1.5), from = static_cast<std::size_t>(kRate * 0.5);
  const dsptest::Stereo in = dsptest::sine(hz, kMinus12, kRate, n);
  const double own = db(kMinus12 / std::numbers::sqrt2);
  return {hz, phoneDb(process(in, c).left, from), phoneDb(added(in, c).left, from) - own};
}

// Two notes at 50 and 70 Hz, each at -18 dBFS: the levels (dB) of what is added at their
// second harmonics, their sum and difference and the third-order products.
struct TwoTones {
  double second50, second70, sum, difference, third[4];  // 2f1 - f2, 2f2 - f1, 2f1 + f2, 2f2 + f1
  double worstProductOverSecond() const {
    const double product = std::max({sum, difference});
    return product - std::max(second50, second70);
  }
};
inline TwoTones twoTones(const qor::ParamValues& c) {
  const std::size_t n = static_cast<std::size_t>(kRate * 2.5), from = static_cast<std::size_t>(kRate * 0.5);
  dsptest::Stereo in = dsptest::sine(50.0, kMinus12 / 2, kRate, n);
  const dsptest::Stereo b = dsptest::sine(70.0, kMinus12 / 2, kRate, n);
  for (std::size_t i = 0; i < n; ++i) {
    in.left[i] += b.left[i];
    in.right[i] += b.right[i];
  }
  const std::vector<float> h = added(in, c).left;
  return {toneDb(h, from, 100.0),
          toneDb(h, from, 140.0),
          toneDb(h, from, 120.0),
          toneDb(h, from, 20.0),
          {toneDb(h, from, 30.0), toneDb(h, from, 90.0), toneDb(h, from, 170.0), toneDb(h, from, 190.0)}};
}

// Peak and crest factor (peak over RMS, dB) of the left channel's first 150 ms.
struct Attack {
  double peakDb, crestDb;
};
inline Attack attack(const std::vector<float>& x) {
  const std::size_t n = std::min<std::size_t>(x.size(), static_cast<std::size_t>(kRate * 0.15));
  double peak = 0.0, sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    peak = std::max(peak, static_cast<double>(std::fabs(x[i])));
    sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
  }
  return {db(peak), db(peak / std::sqrt(sum / static_cast<double>(n)))};
}

// A kick: a sine falling from 150 Hz to 45 Hz with a fast decay, peak -6 dBFS.
inline dsptest::Stereo kick() {
  dsptest::Stereo s(static_cast<std::size_t>(kRate * 0.5));
  double phase = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += 2.0 * std::numbers::pi * (45.0 + 105.0 * std::exp(-t * 30.0)) / kRate;
    const auto v = static_cast<float>(0.5 * std::exp(-t * 8.0) * std::sin(phase));
    s.left[i] = s.right[i] = v;
  }
  return s;
}

// A plucked bass note at 55 Hz (Karplus-Strong: a noise burst in a damped loop), peak
// -6 dBFS.
inline dsptest::Stereo pluck() {
  const std::size_t period = static_cast<std::size_t>(kRate / 55.0);
  std::vector<double> loop(period);
  std::uint32_t r = 7;
  for (double& v : loop) {
    r = r * 1664525u + 1013904223u;
    v = static_cast<double>(r >> 8) / 16777216.0 - 0.5;
  }
  dsptest::Stereo s(static_cast<std::size_t>(kRate * 0.5));
  std::vector<double> raw(s.size());
  double peak = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t k = i % period;
    raw[i] = loop[k];
    loop[k] = 0.996 * 0.5 * (loop[k] + loop[(k + 1) % period]);
    peak = std::max(peak, std::fabs(raw[i]));
  }
  for (std::size_t i = 0; i < s.size(); ++i) s.left[i] = s.right[i] = static_cast<float>(0.5 * raw[i] / peak);
  return s;
}

// ---- Bass lines through fluidsynth ----

// A standard MIDI file (format 0, 480 ticks a quarter at 120 bpm) of a bass line from E1
// to G2 on one GM program: eighths and quarters, some notes held.
inline std::string bassLineMidi(int program) {
  const int notes[] = {28, 28, 31, 33, 35, 28, 40, 38, 36, 33, 31, 43, 41, 36, 29, 28};
  const int lengths[] = {240, 240, 480, 240, 240, 480, 240, 240, 480, 240, 240, 480, 240, 240, 480, 960};
  std::string track;
  auto var = [&](std::uint32_t v) {
    unsigned char b[4];
    int n = 0;
    b[n++] = v & 0x7f;
    while ((v >>= 7) != 0) b[n++] = static_cast<unsigned char>((v & 0x7f) | 0x80);
    while (n > 0) track += static_cast<char>(b[--n]);
  };
  auto bytes = [&](std::initializer_list<int> list) {
    for (int v : list) track += static_cast<char>(v);
  };
  var(0);
  bytes({0xC0, program});
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    var(0);
    bytes({0x90, notes[i], 100});
    var(static_cast<std::uint32_t>(lengths[i] - 20));
    bytes({0x80, notes[i], 0});
    var(20);
    bytes({0xB0, 123, 0});  // a short gap, then the next note
  }
  var(960);
  bytes({0xFF, 0x2F, 0x00});
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  return std::string("MThd") + be32(6) + std::string("\0\0\0\x01\x01\xe0", 6) + "MTrk" +
         be32(static_cast<std::uint32_t>(track.size())) + track;
}

inline const char* soundFont() {
  for (const char* p : {"/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (std::ifstream(p).good()) return p;
  return nullptr;
}

// The line of this GM program rendered by fluidsynth at kRate, mono in both channels,
// its peak set to -12 dBFS; empty when fluidsynth or the sound font is missing.
inline dsptest::Stereo bassLine(int program, const std::string& folder) {
  const char* font = soundFont();
  if (font == nullptr) return dsptest::Stereo(0);
  const std::string mid = folder + "/line" + std::to_string(program) + ".mid";
  const std::string wav = folder + "/line" + std::to_string(program) + ".raw";
  std::ofstream(mid, std::ios::binary) << bassLineMidi(program);
  const std::string command = "fluidsynth -n -i -q -r 48000 -g 1 -O float -T raw -F '" + wav + "' '" + font +
                              "' '" + mid + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return dsptest::Stereo(0);
  std::ifstream file(wav, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::size_t frames = data.size() / (2 * sizeof(float));
  dsptest::Stereo s(frames);
  double peak = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    float l, r;
    std::memcpy(&l, data.data() + 8 * i, 4);
    std::memcpy(&r, data.data() + 8 * i + 4, 4);
    s.left[i] = (l + r) * 0.5f;
    peak = std::max(peak, static_cast<double>(std::fabs(s.left[i])));
  }
  if (peak <= 0.0) return dsptest::Stereo(0);
  for (std::size_t i = 0; i < frames; ++i)
    s.right[i] = s.left[i] = static_cast<float>(static_cast<double>(s.left[i]) * kMinus12 / peak);
  return s;
}

// A line through Dunlo at these controls: the phone-band gain (dB), the clipped samples,
// and the added content above 4 kHz against the added content's phone band (dB).
struct LineResult {
  double phoneGain, above4kBelowPhone, peakOut;
  std::size_t clipped;
};
inline LineResult line(const dsptest::Stereo& in, const qor::ParamValues& c) {
  const dsptest::Stereo out = process(in, c);
  const dsptest::Stereo h = added(in, c);
  LineResult r{};
  r.phoneGain = phoneDb(out.left, 0) - phoneDb(in.left, 0);
  r.above4kBelowPhone = phoneDb(h.left, 0) - above4kDb(h.left, 0);
  for (float v : out.left) {
    r.peakOut = std::max(r.peakOut, static_cast<double>(std::fabs(v)));
    if (std::fabs(v) >= 1.0f) ++r.clipped;
  }
  r.peakOut = db(r.peakOut);
  return r;
}

}  // namespace reach
