// Output, Clip Guard and Match: the stages after Mix and Delta.
#include "product/dsp/SignalPath.h"

#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/FlushToZero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

using namespace qor;
using dsptest::loudness;
using dsptest::scaled;
using dsptest::square;
using dsptest::Stereo;
using dsptest::sweep;

namespace {

constexpr double kFs = 48000.0;
constexpr float kCeiling = 0.96605f;  // -0.3 dBFS, rounded up

bool sameBits(const std::vector<float>& a, const std::vector<float>& b, std::size_t from = 0) {
  return a.size() == b.size() &&
         std::memcmp(a.data() + from, b.data() + from, (a.size() - from) * sizeof(float)) == 0;
}
bool sameBits(const Stereo& a, const Stereo& b, std::size_t from = 0) {
  return sameBits(a.left, b.left, from) && sameBits(a.right, b.right, from);
}

// a[from + shift ..] against b[from ..]: the same bits, shift frames later.
bool sameBitsLater(const Stereo& a, const Stereo& b, std::size_t shift, std::size_t from = 0) {
  if (a.size() != b.size() || a.size() < from + shift) return false;
  const std::size_t n = (a.size() - from - shift) * sizeof(float);
  return std::memcmp(a.left.data() + from + shift, b.left.data() + from, n) == 0 &&
         std::memcmp(a.right.data() + from + shift, b.right.data() + from, n) == 0;
}

float peak(const Stereo& s, std::size_t from = 0) {
  float p = 0.0f;
  for (std::size_t i = from; i < s.size(); ++i)
    p = std::max({p, std::fabs(s.left[i]), std::fabs(s.right[i])});
  return p;
}

Stereo freshRender(const Stereo& in, const ParamValues& c, std::size_t block = 512) {
  SignalPath e;
  e.prepare(kFs, c);
  return dsptest::render(e, in, c, block);
}

Stereo noise(float amplitude, std::size_t n, std::uint32_t seed = 7) {
  Stereo s(n);
  std::uint32_t r = seed;
  for (std::size_t i = 0; i < n; ++i) {
    r = r * 1664525u + 1013904223u;
    s.left[i] = amplitude * (static_cast<float>(r >> 8) / 8388608.0f - 1.0f);
    r = r * 1664525u + 1013904223u;
    s.right[i] = amplitude * (static_cast<float>(r >> 8) / 8388608.0f - 1.0f);
  }
  return s;
}

// The largest |x| of s[from..] at 4x: the samples and, between them, three points of an
// interpolation by a long windowed sinc (96 taps per point, Kaiser window, beta 8), which
// reads any tone up to 22 kHz at 48 kHz within 0.01 dB.
double truePeak(const Stereo& s, std::size_t from = 0) {
  constexpr int taps = 96, half = taps / 2;
  auto besselI0 = [](double x) {
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 40; ++k) term *= (x / (2.0 * k)) * (x / (2.0 * k)), sum += term;
    return sum;
  };
  double coef[3][taps];
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < taps; ++k) {
      const double t = (k - half + 1) - (p + 1) / 4.0;
      const double r = t / half;
      coef[p][k] = std::sin(std::numbers::pi * t) / (std::numbers::pi * t) *
                   besselI0(8.0 * std::sqrt(1.0 - r * r)) / besselI0(8.0);
    }
  }
  double top = peak(s, from);
  for (const std::vector<float>* x : {&s.left, &s.right})
    for (std::size_t i = std::max<std::size_t>(from, half); i + half < x->size(); ++i)
      for (int p = 0; p < 3; ++p) {
        double sum = 0.0;
        for (int k = 0; k < taps; ++k) sum += coef[p][k] * (*x)[i + static_cast<std::size_t>(k) - half + 1];
        top = std::max(top, std::fabs(sum));
      }
  return top;
}

class OutputStageTest : public ::testing::Test {
protected:
  ScopedFlushToZero ftz;
};

}  // namespace

// Output is a plain factor on what Mix and Delta leave: the 0 dB render times the gain,
// to the bit, once the glide has settled; with Small Speaker the filter hears the gain.
TEST_F(OutputStageTest, OutputGainIsExactAfterMixAndDelta) {
  const Stereo in = dsptest::bassRich(kFs, 24000);
  for (double db : {-24.0, -6.0, 3.5, 12.0}) {
    for (bool deltaOn : {false, true}) {
      ParamValues c;
      c.mix = 70.0;
      c.delta = deltaOn ? 1.0 : 0.0;
      const Stereo plain = freshRender(in, c);
      c.output = db;
      const Stereo gained = freshRender(in, c);
      const float g = static_cast<float>(std::pow(10.0, db / 20.0));
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < in.size(); ++i)
        wrong += gained.left[i] != plain.left[i] * g || gained.right[i] != plain.right[i] * g;
      EXPECT_EQ(wrong, 0u) << db << " dB, delta " << deltaOn;
    }
  }
}

// Every stage off gives the bits of a path without them, also after it was on: the
// stages keep no state that outlives their glide back (Match's takes up to 3 s).
TEST_F(OutputStageTest, OffIsBitIdenticalAlsoAfterBeingOn) {
  const Stereo first = scaled(dsptest::bassRich(kFs, 5 * 48000, 3), 1.6f);
  const Stereo second = scaled(dsptest::bassRich(kFs, 6 * 48000, 4), 1.6f);
  struct Case {
    const char* name;
    void (*on)(ParamValues&);
  } cases[] = {
      {"output", [](ParamValues& c) { c.output = 7.0; }},
      {"clip guard", [](ParamValues& c) { c.clipGuard = 1.0; }},
      {"match", [](ParamValues& c) { c.match = 1.0; }},
      {"all", [](ParamValues& c) { c.output = -9.0, c.clipGuard = c.match = 1.0; }},
  };
  for (bool hq : {false, true}) {
    ParamValues off;
    off.hq = hq ? 1.0 : 0.0;
    SignalPath reference;
    reference.prepare(kFs, off);
    dsptest::render(reference, first, off);
    const Stereo expected = dsptest::render(reference, second, off);
    for (const Case& k : cases) {
      ParamValues on = off;
      k.on(on);
      SignalPath e;
      e.prepare(kFs, on);
      const Stereo loud = dsptest::render(e, first, on);
      EXPECT_FALSE(sameBits(loud, freshRender(first, off))) << k.name << ": the stage did nothing";
      // Latched on at prepare in HQ, Clip Guard's true-peak stage keeps delaying the output
      // until the next prepare.
      const Stereo after = dsptest::render(e, second, off);
      const std::size_t later = e.latency() - reference.latency();
      EXPECT_EQ(later, hq && on.clipGuard > 0.5 ? SignalPath::truePeakLatency : 0u) << k.name;
      EXPECT_TRUE(sameBitsLater(after, expected, later, 4 * 48000)) << k.name << (hq ? " in HQ" : "");
      EXPECT_EQ(e.inspect().matchGain, 1.0f) << k.name;
    }
  }
}

// The ceiling over hot material: no sample above -0.3 dBFS (Small Speaker off), whatever
// comes in and whatever Output adds; in HQ no peak between samples either, as a long 4x
// interpolation reads them: below 0 dBTP, and not far below (the level is held up).
TEST_F(OutputStageTest, ClipGuardKeepsEverySampleBelowTheCeilingAndInHqEveryTruePeak) {
  const std::size_t n = 48000;
  struct Hot {
    const char* name;
    Stereo signal;
  } hot[] = {
      {"full-scale 100 Hz square", square(100.0, 1.0f, n)},
      {"full-scale 1 kHz square", square(1000.0, 1.0f, n)},
      {"full-scale 5 kHz square", square(5000.0, 1.0f, n)},
      {"0 dBFS 50 Hz sine", dsptest::sine(50.0, 1.0, kFs, n)},
      {"0 dBFS 11 kHz sine", dsptest::sine(11025.0, 1.0, kFs, n)},
      {"0 dBFS sweep", sweep(1.0f, n)},
      {"white noise at 0 dBFS", noise(1.0f, n)},
      {"pink noise and bass at +6 dB", scaled(dsptest::pinkAndBass(kFs, n), 2.0f)},
      {"bass-rich at +8 dB", scaled(dsptest::bassRich(kFs, n), 2.5f)},
      {"+120 dB square", square(60.0, 1e6f, n)},
  };
  for (const Hot& h : hot) {
    for (bool hq : {false, true}) {
      for (double db : {0.0, 12.0}) {
        ParamValues c;
        c.amount = 100.0;
        c.character = 80.0;
        c.hq = hq ? 1.0 : 0.0;
        c.output = db;
        c.clipGuard = 1.0;
        const Stereo out = freshRender(h.signal, c, 333);
        const std::string what =
            std::string(h.name) + (hq ? " in HQ" : "") + " at " + std::to_string(db) + " dB";
        EXPECT_LE(peak(out), kCeiling) << what;
        if (!hq) {
          EXPECT_GT(peak(out, n / 2), 0.8f) << what << ": the ceiling holds the level up";
          continue;
        }
        const double tp = truePeak(out);
        EXPECT_LT(tp, 1.0) << what << ": " << dsptest::dB(tp) << " dBTP";
        if (db > 0.0) EXPECT_GT(truePeak(out, n / 2), 0.85) << what << ": the ceiling holds the level up";
      }
    }
  }
}

// Below -6 dBFS the guard passes every sample untouched; above it the output rises
// with the input, smoothly and never backwards.
TEST_F(OutputStageTest, ClipGuardPassesQuietSignalsBitExactAndBendsLoudOnesMonotonically) {
  const Stereo in = dsptest::bassRich(kFs, 24000);
  // The loudest level keeps the defaults' output (Reach's harmonics included) just
  // below -6 dBFS.
  for (double level : {0.05, 0.3, 0.4}) {
    const Stereo quiet = scaled(in, static_cast<float>(level));
    for (bool hq : {false, true}) {
      ParamValues c;
      c.hq = hq ? 1.0 : 0.0;
      const Stereo open = freshRender(quiet, c);
      ASSERT_LT(peak(open), 0.5011872f) << level;
      c.clipGuard = 1.0;
      const std::size_t later = hq ? SignalPath::truePeakLatency : 0;
      EXPECT_TRUE(sameBitsLater(freshRender(quiet, c), open, later)) << level << (hq ? " in HQ" : "");
    }
  }
  // A 1 kHz sine (Amount 0: the path is an all-pass, the peak is the sine's) from -8 to
  // +12 dBFS in 0.25 dB steps: the peaks out rise, by no more than the input did.
  ParamValues c;
  c.amount = 0.0;
  c.clipGuard = 1.0;
  float last = 0.0f;
  for (double db = -8.0; db <= 12.0; db += 0.25) {
    const double a = std::pow(10.0, db / 20.0);
    const float p = peak(freshRender(dsptest::sine(1000.0, a, kFs, 4800), c), 2400);
    EXPECT_GE(p, last) << db << " dBFS";
    if (last > 0.0f) {
      EXPECT_LE(p - last, static_cast<float>(a - std::pow(10.0, (db - 0.25) / 20.0)) + 1e-3f) << db;
    }
    EXPECT_LE(p, kCeiling);
    last = p;
  }
  EXPECT_GT(last, 0.95f);
}

// In HQ the true-peak stage comes after the knee: below its target it gives the knee's
// own samples (a -3 dBFS sine, well into the knee), 25 frames later. A burst whose peaks
// between samples go over turns its gain down in a short smooth ramp and back in a slow
// release, until the output is the knee's bits again; a reset clears all of it.
TEST_F(OutputStageTest, HqTruePeakStageDelaysTheKneeAndGlidesItsGainDownAndBack) {
  ParamValues c;
  c.amount = 0.0;  // the path is an all-pass: the knee's input is the sine
  c.hq = 1.0;
  c.clipGuard = 1.0;
  ParamValues unlatched = c;
  unlatched.clipGuard = 0.0;
  const std::size_t L = SignalPath::truePeakLatency, burstAt = 24000, burst = 960, n = 3 * 48000;
  Stereo in = dsptest::sine(1000.0, 0.708, kFs, n);
  const Stereo hotBurst = square(5000.0, 1.0f, burst);
  std::copy_n(hotBurst.left.begin(), burst, in.left.begin() + burstAt);
  std::copy_n(hotBurst.right.begin(), burst, in.right.begin() + burstAt);

  // The reference: prepared without Clip Guard, turned on (the knee alone until a
  // restart), its glide settled over silence; the stage's engine gets the same silence.
  SignalPath knee, staged;
  knee.prepare(kFs, unlatched);
  staged.prepare(kFs, c);
  EXPECT_EQ(knee.latency(), SignalPath::hqLatency);
  EXPECT_EQ(staged.latency(), SignalPath::hqLatency + L);
  const Stereo silence(9600);
  dsptest::render(knee, silence, c);
  dsptest::render(staged, silence, c);
  const Stereo ref = dsptest::render(knee, in, c);
  const Stereo out = dsptest::render(staged, in, c, 100);

  float kneed = 0.0f;
  for (std::size_t i = 4800; i < burstAt; ++i) kneed = std::max(kneed, std::fabs(ref.left[i]));
  ASSERT_LT(kneed, 0.7f) << "the knee did nothing";
  ASSERT_GT(kneed, 0.6f);
  std::size_t firstDifferent = n, lastDifferent = 0;
  float lowest = 1.0f, steepest = 0.0f, lastGain = 1.0f;
  for (std::size_t i = 0; i + L < n; ++i) {
    if (out.left[i + L] != ref.left[i] || out.right[i + L] != ref.right[i])
      firstDifferent = std::min(firstDifferent, i), lastDifferent = i;
    if (std::fabs(ref.left[i]) < 0.01f) continue;  // at a crossing the ratio says little
    const float g = out.left[i + L] / ref.left[i];
    EXPECT_LE(g, 1.0f) << i;
    lowest = std::min(lowest, g);
    steepest = std::max(steepest, std::fabs(g - lastGain));
    lastGain = g;
  }
  EXPECT_GE(firstDifferent, burstAt - 2 * L) << "the gain moved before the burst was near";
  EXPECT_LT(lowest, 0.9f) << "the burst needed no gain";
  // A 9-frame Hann ramp moves by at most a third of its depth in a frame; a step, by all.
  EXPECT_LT(steepest, 0.35f * (1.0f - lowest));
  EXPECT_GT(lastDifferent, burstAt + burst + 4800) << "released at once";
  EXPECT_LT(lastDifferent, n - 48000) << "the gain never came back to 1";

  staged.reset(c);
  dsptest::render(staged, silence, c);
  EXPECT_TRUE(sameBits(dsptest::render(staged, in, c, 100), out));
}

// Match brings the output's loudness to the input's within 0.5 LU after 5 s, on pink
// noise and a bass line with a setting that is far louder without it; it holds its gain
// through silence, and stays within +-12 dB.
TEST_F(OutputStageTest, MatchKeepsTheLoudnessOfTheInputAndHoldsThroughSilence) {
  const Stereo in = dsptest::pinkAndBass(kFs, 10 * 48000);
  const std::size_t settled = 5 * 48000;
  struct Loud {
    const char* name;
    void (*set)(ParamValues&);
  } cases[] = {
      {"amount 100, character 100, 200 Hz",
       [](ParamValues& c) { c.amount = 100.0, c.character = 100.0, c.frequency = 200.0; }},
      {"hq, sub -60, amount 20", [](ParamValues& c) { c.hq = 1.0, c.sub = -60.0, c.amount = 20.0; }},
      {"the first, output -6 after it",
       [](ParamValues& c) { c.amount = 100.0, c.character = 100.0, c.frequency = 200.0, c.output = -6.0; }},
  };
  const double target = loudness(in, settled);
  for (const Loud& k : cases) {
    ParamValues c;
    k.set(c);
    const double gainDb = c.output;
    const double without = loudness(freshRender(in, c), settled) - gainDb;
    c.match = 1.0;
    SignalPath e;
    e.prepare(kFs, c);
    const Stereo out = dsptest::render(e, in, c);
    const double with = loudness(out, settled) - gainDb;
    EXPECT_GT(std::fabs(without - target), 1.0) << k.name << ": nothing to match";
    EXPECT_NEAR(with, target, 0.5) << k.name << " (without Match " << without - target << " LU)";

    // Half a minute of silence leaves the gain where it was (it only ends its glide).
    const float held = e.inspect().matchGain;
    dsptest::render(e, Stereo(30 * 48000), c, 4096);
    EXPECT_NEAR(dsptest::dB(e.inspect().matchGain / held), 0.0, 0.25) << k.name;
  }

  // A plain 50 Hz sine with the lows gone: the output is near silent, the gain stops at
  // +12 dB.
  ParamValues c;
  c.amount = 0.0;
  c.sub = -60.0;
  c.match = 1.0;
  SignalPath e;
  e.prepare(kFs, c);
  dsptest::render(e, dsptest::sine(50.0, 0.5, kFs, 48000 * 8), c);
  EXPECT_NEAR(e.inspect().matchGain, static_cast<float>(std::pow(10.0, 12.0 / 20.0)), 1e-3);
}

// Match's gain moves slowly: a level step of 10 dB at the input changes the output's
// short-term level gradually, never by more than 0.05 dB from one 10 ms window to the
// next after the step itself.
TEST_F(OutputStageTest, MatchNeverStepsTheGain) {
  ParamValues c;
  c.amount = 100.0;
  c.match = 1.0;
  SignalPath e;
  e.prepare(kFs, c);
  const Stereo in = dsptest::bassRich(kFs, 4 * 48000);
  dsptest::render(e, in, c);
  float last = e.inspect().matchGain;
  float steepest = 0.0f;
  const Stereo quieter = scaled(dsptest::bassRich(kFs, 6 * 48000, 5), 0.3f);
  for (std::size_t start = 0; start < quieter.size(); start += 480) {
    Stereo piece(480);
    std::copy_n(quieter.left.begin() + static_cast<long>(start), 480, piece.left.begin());
    std::copy_n(quieter.right.begin() + static_cast<long>(start), 480, piece.right.begin());
    dsptest::render(e, piece, c, 480);
    const float g = e.inspect().matchGain;
    steepest = std::max(steepest, std::fabs(20.0f * std::log10(g / last)));
    last = g;
  }
  EXPECT_LT(steepest, 0.05f);
}

// With the three on, any block split gives the same bits: Match keeps its own grid.
TEST_F(OutputStageTest, AnyBlockSplitGivesTheSameBitsWithEveryStageOn) {
  const Stereo in = scaled(dsptest::bassRich(kFs, 3 * 48000), 1.5f);
  for (bool hq : {false, true}) {
    ParamValues c;
    c.hq = hq ? 1.0 : 0.0;
    c.amount = 90.0;
    c.output = 4.0;
    c.clipGuard = 1.0;
    c.match = 1.0;
    const Stereo whole = freshRender(in, c, 16384);
    for (std::size_t block : {1u, 31u, 256u, 700u})
      EXPECT_TRUE(sameBits(freshRender(in, c, block), whole)) << block;
  }
}

// Match off, then on again at the same frames: the measure rests at the first grid point
// where its gain is back at 1, whatever the host's blocks, so every split gives the same
// bits afterwards too.
TEST_F(OutputStageTest, MatchTurnedOffAndOnAgainGivesTheSameBitsForAnyBlockSplit) {
  const Stereo in = scaled(dsptest::bassRich(kFs, 8 * 48000), 1.5f);
  auto renderToggled = [&](std::size_t block) {
    ParamValues c;
    c.amount = 90.0;
    SignalPath e;
    e.prepare(kFs, c);
    Stereo out(in.size());
    constexpr std::size_t offAt = 48000, onAgainAt = 4 * 48000;
    for (std::size_t start = 0; start < in.size();) {
      c.match = start < offAt || start >= onAgainAt ? 1.0 : 0.0;
      const std::size_t edge = start < offAt ? offAt : start < onAgainAt ? onAgainAt : in.size();
      const auto n = static_cast<std::uint32_t>(std::min(block, edge - start));
      const float* i[2] = {in.left.data() + start, in.right.data() + start};
      float* o[2] = {out.left.data() + start, out.right.data() + start};
      e.processStereo(i, o, n, c, nullptr);
      start += n;
    }
    return out;
  };
  const Stereo whole = renderToggled(1u << 20);
  for (std::size_t block : {100u, 37u, 512u}) EXPECT_TRUE(sameBits(renderToggled(block), whole)) << block;
}
