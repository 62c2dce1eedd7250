// Figures of the stages after Mix and Delta, printed as a table (not timed):
// - Clip Guard over hot signals, off, on at the base rate and on in HQ (where it keeps the
//   peaks between samples down too) at three Output levels: the largest sample out and the
//   largest peak between samples, measured at 4x by a 4x interpolation (windowed sinc, 64
//   taps per phase);
// - Match on pink noise and a bass line: the output's loudness against the input's
//   (BS.1770, ungated) over 5..10 s and over 2..4 s, for settings that change it.
// Run: dunlo_output_stage_figures

#include "product/dsp/ParamValues.h"
#include "product/dsp/SignalPath.h"
#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/FlushToZero.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

using dsptest::loudness;
using dsptest::scaled;
using dsptest::square;
using dsptest::Stereo;
using dsptest::sweep;
constexpr double kFs = 48000.0;

Stereo renderWith(const Stereo& in, const qor::ParamValues& c) {
  qor::SignalPath e;
  e.prepare(kFs, c);
  return dsptest::render(e, in, c, 512);
}

double dbfs(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// The largest of |x| at 4x: every sample and three interpolated points between each pair.
double truePeak(const std::vector<float>& x) {
  constexpr int taps = 64, half = taps / 2;
  double coef[4][taps];
  for (int p = 0; p < 4; ++p)
    for (int k = 0; k < taps; ++k) {
      const double t = (k - half + 1) - p / 4.0;  // distance from the point in samples
      const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
      const double w = 0.5 + 0.5 * std::cos(std::numbers::pi * t / (half + 1));
      coef[p][k] = sinc * w;
    }
  double peak = 0.0;
  for (std::size_t i = half; i + half < x.size(); ++i)
    for (int p = 0; p < 4; ++p) {
      double sum = 0.0;
      for (int k = 0; k < taps; ++k)
        sum += coef[p][k] * static_cast<double>(x[i + static_cast<std::size_t>(k) - half + 1]);
      peak = std::max(peak, std::fabs(sum));
    }
  return peak;
}

Stereo noise(float a, std::size_t n) {
  Stereo s(n);
  std::uint32_t r = 5;
  for (std::size_t i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    s.left[i] = a * (static_cast<float>(r >> 8) / 8388608.0f - 1.0f);
    s.right[i] = -s.left[i];
  }
  return s;
}

}  // namespace

int main() {
  ScopedFlushToZero ftz;
  const std::size_t n = 96000;
  struct Hot {
    const char* name;
    Stereo signal;
  } hot[] = {
      {"full-scale 100 Hz square", square(100.0, 1.0f, n)},
      {"full-scale 1 kHz square", square(1000.0, 1.0f, n)},
      {"full-scale 5 kHz square", square(5000.0, 1.0f, n)},
      {"0 dBFS 50 Hz sine", dsptest::sine(50.0, 1.0, kFs, n)},
      {"0 dBFS 11025 Hz sine", dsptest::sine(11025.0, 1.0, kFs, n)},
      {"0 dBFS 15 kHz sine", dsptest::sine(15000.0, 1.0, kFs, n)},
      {"0 dBFS sweep 20 Hz..20 kHz", sweep(1.0f, n)},
      {"white noise, 0 dBFS peaks", noise(1.0f, n)},
      {"pink noise and bass", dsptest::pinkAndBass(kFs, n)},
      {"bass-rich at +8 dB", scaled(dsptest::bassRich(kFs, n), 2.5f)},
  };
  // The columns: Clip Guard off, then on at the base rate, then on in HQ at three Output levels.
  struct Column {
    const char* name;
    double guard, output, hq;
  } columns[] = {
      {"off, 0 dB", 0.0, 0.0, 0.0},    {"on, +12 dB", 1.0, 12.0, 0.0},    {"HQ on, 0 dB", 1.0, 0.0, 1.0},
      {"HQ on, +6 dB", 1.0, 6.0, 1.0}, {"HQ on, +12 dB", 1.0, 12.0, 1.0},
  };
  std::printf("Clip Guard: Amount 100, Character 80; largest sample / 4x true peak, dBFS\n");
  std::printf("%-28s", "signal");
  for (const Column& k : columns) std::printf(" %19s", k.name);
  std::printf("\n");
  double worstSample[2] = {-1e9, -1e9}, worstTrue[2] = {-1e9, -1e9};  // base rate, HQ
  for (const Hot& h : hot) {
    std::printf("%-28s", h.name);
    for (const Column& k : columns) {
      qor::ParamValues c;
      c.amount = 100.0;
      c.character = 80.0;
      c.clipGuard = k.guard;
      c.output = k.output;
      c.hq = k.hq;
      const Stereo out = renderWith(h.signal, c);
      double sample = 0.0;
      for (float v : out.left) sample = std::max(sample, static_cast<double>(std::fabs(v)));
      for (float v : out.right) sample = std::max(sample, static_cast<double>(std::fabs(v)));
      const double tp = std::max(truePeak(out.left), truePeak(out.right));
      if (k.guard > 0.5) {
        const int w = k.hq > 0.5 ? 1 : 0;
        worstSample[w] = std::max(worstSample[w], dbfs(sample));
        worstTrue[w] = std::max(worstTrue[w], dbfs(tp));
      }
      std::printf("    %+6.2f / %+6.2f", dbfs(sample), dbfs(tp));
    }
    std::printf("\n");
  }
  std::printf("guard on, worst at the base rate: largest sample %+.2f dBFS, 4x true peak %+.2f dBTP\n",
              worstSample[0], worstTrue[0]);
  std::printf("guard on, worst in HQ: largest sample %+.2f dBFS, 4x true peak %+.2f dBTP\n\n", worstSample[1],
              worstTrue[1]);

  const Stereo in = dsptest::pinkAndBass(kFs, 10 * 48000);
  const double target = loudness(in, 5 * 48000, in.size());
  std::printf("Match on pink noise and a bass line: output - input loudness, LU (input %.2f LUFS)\n", target);
  std::printf("%-40s %12s %14s %14s\n", "setting", "Match off", "on, 2..4 s", "on, 5..10 s");
  struct Setting {
    const char* name;
    void (*set)(qor::ParamValues&);
  } settings[] = {
      {"defaults", [](qor::ParamValues&) {}},
      {"amount 100, character 80", [](qor::ParamValues& c) { c.amount = 100.0, c.character = 80.0; }},
      {"amount 100, character 100, 200 Hz",
       [](qor::ParamValues& c) { c.amount = 100.0, c.character = 100.0, c.frequency = 200.0; }},
      {"hq, sub -60, amount 20", [](qor::ParamValues& c) { c.hq = 1.0, c.sub = -60.0, c.amount = 20.0; }},
      {"mix 50, tone 100, amount 100",
       [](qor::ParamValues& c) { c.mix = 50.0, c.tone = 100.0, c.amount = 100.0; }},
  };
  for (const Setting& k : settings) {
    qor::ParamValues c;
    k.set(c);
    const double off = loudness(renderWith(in, c), 5 * 48000, in.size()) - target;
    c.match = 1.0;
    const Stereo out = renderWith(in, c);
    const double early = loudness(out, 2 * 48000, 4 * 48000) - loudness(in, 2 * 48000, 4 * 48000);
    const double late = loudness(out, 5 * 48000, in.size()) - target;
    std::printf("%-40s %+12.2f %+14.2f %+14.2f\n", k.name, off, early, late);
  }
  return 0;
}
