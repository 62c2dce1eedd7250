#include "product/dsp/SignalPath.h"

#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/FlushToZero.h"
#include "tests/dsp/GlideCheck.h"
#include "tests/dsp/ScalarReference.h"
#include "product/dsp/Tanh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

using namespace qor;
using dsptest::Stereo;

namespace {

constexpr double kFs = 48000.0;

ParamValues bandSumOnly() {
  ParamValues c;
  c.amount = 0.0;
  return c;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool sameBits(const Stereo& a, const Stereo& b) {
  return sameBits(a.left, b.left) && sameBits(a.right, b.right);
}

Stereo freshRender(const Stereo& in, const ParamValues& c, double fs = kFs, std::size_t block = 512,
                   dsptest::RecordingFeed* feed = nullptr) {
  SignalPath e;
  e.prepare(fs, c);
  return dsptest::render(e, in, c, block, feed);
}

// A named setting at a sample rate, for tables of cases.
struct Setting {
  const char* name;
  double fs;
  void (*change)(ParamValues&);
  ParamValues controls() const {
    ParamValues c;
    change(c);
    return c;
  }
};

class BassEngineTest : public ::testing::Test {
protected:
  ScopedFlushToZero ftz;
};

}  // namespace

TEST_F(BassEngineTest, AmountZeroGivesTheAllPassBandSumAndSubMinus60OnlyTheHighBand) {
  for (double hz : {30.0, 100.0, 400.0, 5000.0}) {
    const Stereo in = dsptest::sine(hz, 0.5, kFs, 48000);
    const Stereo out = freshRender(in, bandSumOnly());
    EXPECT_NEAR(dsptest::rms(out.left, 24000) / dsptest::rms(in.left, 24000), 1.0, 1e-3) << hz;

    ParamValues noSub = bandSumOnly();
    noSub.sub = -60.0;
    const Stereo high = freshRender(in, noSub);
    const double gain = dsptest::dB(dsptest::rms(high.left, 24000) / dsptest::rms(in.left, 24000));
    if (hz == 30.0) {
      EXPECT_LT(gain, -40.0);
    } else if (hz == 100.0) {
      EXPECT_NEAR(gain, -6.02, 0.05);  // the Linkwitz-Riley crossover point
    } else if (hz == 5000.0) {
      EXPECT_NEAR(gain, 0.0, 0.01);
    }
  }
}

// Amount 0 is the all-pass band sum at every rate the engine takes and every Frequency:
// the magnitude of its impulse response stays within 0.05 dB of 0 dB from 20 Hz to
// 20 kHz (or 0.45 fs). Float sections drift at high rates and low Frequencies (3.6 dB
// at 768 kHz, 44.8 Hz): above 50 kHz they run in double.
TEST_F(BassEngineTest, AmountZeroIsFlatWithinFiveHundredthsOfADecibelAtEveryRateAndFrequency) {
  const double rates[] = {SignalPath::minSampleRate,
                          8000.0,
                          22050.0,
                          44100.0,
                          48000.0,
                          50000.0,
                          50001.0,
                          88200.0,
                          96000.0,
                          192000.0,
                          384000.0,
                          768000.0,
                          1234567.8,
                          SignalPath::maxSampleRate};
  for (double fs : rates) {
    for (double f : {40.0, 42.7, 43.5, 44.8, 70.0, 100.0, 150.0, 200.0}) {
      ParamValues c = bandSumOnly();
      c.frequency = f;
      SignalPath e;
      e.prepare(fs, c);
      // 0.15 s: the slowest sections' tail (time constant 5.6 ms at 40 Hz) has died away.
      Stereo in(static_cast<std::size_t>(0.15 * fs));
      in.left.at(0) = in.right.at(0) = 1.0f;
      const Stereo out = dsptest::render(e, in, c, 4096);
      double worst = 0.0, worstAt = 0.0;
      for (double hz = 20.0; hz <= std::min(20000.0, 0.45 * fs); hz *= 1.1) {
        // Goertzel: the response at hz from the impulse response.
        const double k = 2.0 * std::cos(2.0 * std::numbers::pi * hz / fs);
        double s1 = 0.0, s2 = 0.0;
        for (float v : out.left) {
          const double s0 = static_cast<double>(v) + k * s1 - s2;
          s2 = s1;
          s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        const double db = 10.0 * std::log10(power);
        if (std::fabs(db) > std::fabs(worst)) worst = db, worstAt = hz;
      }
      EXPECT_LT(std::fabs(worst), 0.05)
          << fs << " Hz, Frequency " << f << ": " << worst << " dB at " << worstAt;
      EXPECT_TRUE(sameBits(out.left, out.right)) << fs;
    }
  }
}

TEST_F(BassEngineTest, SubGainIsExactlyZeroAtMinus60AndBelow) {
  SignalPath e;
  ParamValues c;
  for (double sub : {-60.0, -80.0}) {
    c.sub = sub;
    e.prepare(kFs, c);
    EXPECT_EQ(e.inspect().subGainTarget, 0.0f);
  }
  c.sub = -59.9;
  e.prepare(kFs, c);
  EXPECT_EQ(e.inspect().subGainTarget, static_cast<float>(std::pow(10.0, -59.9 / 20.0)));
}

TEST_F(BassEngineTest, ConstantSettingsGiveBitIdenticalOutputAndFeedsForAnyBlockSplit) {
  const Stereo in = dsptest::bassRich(kFs, 40000);
  for (bool hq : {false, true}) {
    ParamValues c;
    c.hq = hq ? 1.0 : 0.0;
    c.amount = 80.0;
    c.mix = 70.0;
    c.smallSpeaker = 1.0;
    dsptest::RecordingFeed refFeed;
    const Stereo ref = freshRender(in, c, kFs, 512, &refFeed);
    for (std::size_t block : {1u, 7u, 256u, 257u, 16384u}) {
      dsptest::RecordingFeed feed;
      const Stereo out = freshRender(in, c, kFs, block, &feed);
      EXPECT_TRUE(sameBits(out, ref)) << block << " hq " << hq;
      EXPECT_TRUE(sameBits(feed.in, refFeed.in)) << block;
      EXPECT_TRUE(sameBits(feed.harm, refFeed.harm)) << block;
      for (std::uint32_t piece : feed.harmPieces) EXPECT_LE(piece, SignalPath::chunkFrames);
      for (std::uint32_t piece : feed.inPieces) EXPECT_LE(piece, SignalPath::chunkFrames);
    }
    EXPECT_EQ(refFeed.in.size(), in.size());
    EXPECT_EQ(refFeed.harm.size(), in.size());
    EXPECT_FLOAT_EQ(refFeed.in[1000], (in.left[1000] + in.right[1000]) * 0.5f);
  }
}

TEST_F(BassEngineTest, HqWithAmountZeroIsTheBandSumDelayedBy36AndMixZeroTheDryReference) {
  const Stereo in = dsptest::bassRich(kFs, 9600);
  ParamValues normal = bandSumOnly();
  ParamValues hq = normal;
  hq.hq = 1.0;
  const Stereo plain = freshRender(in, normal);
  SignalPath e;
  e.prepare(kFs, hq);
  EXPECT_EQ(e.latency(), 36u);
  const Stereo late = dsptest::render(e, in, hq);
  for (std::size_t i = 0; i < in.size(); ++i) {
    ASSERT_EQ(late.left[i], i < 36 ? 0.0f : plain.left[i - 36]) << i;
    ASSERT_EQ(late.right[i], i < 36 ? 0.0f : plain.right[i - 36]) << i;
  }

  // Mix 0 gives exactly the dry reference, the band sum, delayed like the processed path.
  for (double hqOn : {0.0, 1.0}) {
    ParamValues dry;
    dry.amount = 90.0;
    dry.mix = 0.0;
    dry.hq = hqOn;
    const Stereo out = freshRender(in, dry);
    const std::size_t lag = hqOn > 0.5 ? 36 : 0;
    for (std::size_t i = lag; i < in.size(); ++i) ASSERT_EQ(out.left[i], plain.left[i - lag]) << i;
  }
}

TEST_F(BassEngineTest, DeltaPlaysOnlyWhatThePathChanges) {
  const Stereo in = dsptest::bassRich(kFs, 9600);
  {  // Delta on, Mix 100, Sub 0: the harmonics alone.
    ParamValues c;
    c.delta = 1.0;
    dsptest::RecordingFeed feed;
    Stereo mono = in;
    mono.right = mono.left;
    const Stereo out = freshRender(mono, c, kFs, 512, &feed);
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out.left[i], feed.harm[i], 1e-6) << i;
  }
  {  // Delta on, Mix 100, Amount 0, Sub -60: minus the low band.
    ParamValues c = bandSumOnly();
    c.delta = 1.0;
    c.sub = -60.0;
    ParamValues lowOnly = bandSumOnly();
    lowOnly.sub = 0.0;
    const Stereo out = freshRender(in, c);
    const Stereo all = freshRender(in, lowOnly);
    ParamValues highOnly = bandSumOnly();
    highOnly.sub = -60.0;
    const Stereo high = freshRender(in, highOnly);
    for (std::size_t i = 0; i < in.size(); ++i)
      ASSERT_NEAR(out.left[i], -(all.left[i] - high.left[i]), 1e-6) << i;
  }
  {  // Mix 0 with Delta: silence.
    ParamValues c;
    c.delta = 1.0;
    c.mix = 0.0;
    const Stereo out = freshRender(in, c);
    for (float v : out.left) ASSERT_EQ(v, 0.0f);
  }
}

TEST_F(BassEngineTest, SmallSpeakerKeepsMidsAndCutsLowsAndHighs) {
  struct Case {
    double hz, minDb, maxDb;
  };
  const Case cases[] = {{100.0, -60.0, -20.0}, {1000.0, -0.5, 0.1}, {12000.0, -30.0, -10.0}};
  for (const Case& k : cases) {
    ParamValues c = bandSumOnly();
    c.smallSpeaker = 1.0;
    const Stereo in = dsptest::sine(k.hz, 0.5, kFs, 48000);
    const Stereo out = freshRender(in, c);
    const double gain = dsptest::dB(dsptest::rms(out.left, 24000) / dsptest::rms(in.left, 24000));
    EXPECT_GT(gain, k.minDb) << k.hz;
    EXPECT_LT(gain, k.maxDb) << k.hz;
  }
}

TEST_F(BassEngineTest, CharacterPicksEvenOrOddHarmonicsOfTheLows) {
  const Stereo in = dsptest::sine(50.0, 0.5, kFs, 48000);
  auto levels = [&](double character) {
    ParamValues c;
    c.character = character;
    c.reach = 0.0;  // Reach's odd orders replace Character's shape as it goes to 100
    dsptest::RecordingFeed feed;
    (void)freshRender(in, c, kFs, 512, &feed);
    std::vector<double> l;
    for (double hz : {50.0, 100.0, 150.0, 200.0, 250.0, 300.0})
      l.push_back(dsptest::toneLevel(feed.harm, hz, kFs, 24000));
    return l;
  };
  const auto even = levels(0.0);
  EXPECT_GT(even[1], 10 * even[2]);  // 100 Hz over 150 Hz
  EXPECT_GT(even[3], 10 * even[4]);  // 200 over 250
  EXPECT_GT(even[5], 10 * even[4]);  // 300 over 250
  EXPECT_GT(even[1], 5 * even[0]);   // the 50 Hz fundamental is below the band
  const auto odd = levels(100.0);
  EXPECT_GT(odd[2], 10 * odd[1]);  // 150 over 100
  EXPECT_GT(odd[4], 10 * odd[3]);  // 250 over 200
}

TEST_F(BassEngineTest, HarmonicsFollowTheInputLevelLinearly) {
  auto harmonicsRms = [](double amplitude) {
    dsptest::RecordingFeed feed;
    (void)freshRender(dsptest::sine(60.0, amplitude, kFs, 48000), ParamValues{}, kFs, 512, &feed);
    return dsptest::rms(feed.harm, 24000);
  };
  EXPECT_NEAR(harmonicsRms(0.4) / harmonicsRms(0.2), 2.0, 0.002);
  EXPECT_NEAR(harmonicsRms(0.05) / harmonicsRms(0.025), 2.0, 0.002);
}

TEST_F(BassEngineTest, ToneSplitsTheHarmonicsIntoComplementaryParts) {
  const Stereo in = dsptest::bassRich(kFs, 24000);
  auto harmonics = [&](double tone) {
    ParamValues c;
    c.tone = tone;
    dsptest::RecordingFeed feed;
    (void)freshRender(in, c, kFs, 512, &feed);
    return feed.harm;
  };
  const auto dark = harmonics(-100.0), bright = harmonics(100.0), flat = harmonics(0.0);
  for (std::size_t i = 0; i < flat.size(); ++i) ASSERT_NEAR(dark[i] + bright[i], flat[i], 1e-6) << i;
  // sqrt 6 * 100 Hz = 245 Hz splits them: dark holds 150 Hz, bright holds 500 Hz.
  EXPECT_GT(dsptest::toneLevel(dark, 110.0, kFs, 12000), dsptest::toneLevel(bright, 110.0, kFs, 12000));
  EXPECT_LT(dsptest::toneLevel(dark, 550.0, kFs, 12000), dsptest::toneLevel(bright, 550.0, kFs, 12000));
}

// While the smoothed Amount is 0 the harmonics path is not run: what plays meanwhile
// leaves no trace in it. Two engines that differ only in what they hear at Amount 0 (then
// long silence, which settles the always-running filters to exact zeros) give the same
// bits once Amount rises again.
TEST_F(BassEngineTest, AmountZeroSkipsTheGeneratorAndFeedsZeros) {
  const Stereo in = dsptest::bassRich(kFs, 4800);
  const Stereo silence(static_cast<std::size_t>(kFs));
  for (double hq : {0.0, 1.0}) {
    ParamValues c;
    c.hq = hq;
    ParamValues off = c;
    off.amount = 0.0;
    SignalPath heard, quiet;
    Stereo after[2];
    for (SignalPath* e : {&heard, &quiet}) {
      e->prepare(kFs, c);
      (void)dsptest::render(*e, in, c);
      while (e->inspect().amount != 0.0f)  // glides down over about 170 ms
        (void)dsptest::render(*e, Stereo(480), off);
      dsptest::RecordingFeed feed;
      (void)dsptest::render(*e, e == &heard ? in : Stereo(in.size()), off, 512, &feed);
      ASSERT_EQ(feed.harm.size(), in.size());
      for (float v : feed.harm) ASSERT_EQ(v, 0.0f);
      if (e == &heard) {  // the input feed keeps updating
        ASSERT_EQ(feed.in.size(), in.size());
        for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(feed.in[i], (in.left[i] + in.right[i]) * 0.5f);
      }
      (void)dsptest::render(*e, silence, off);
      after[e == &heard ? 0 : 1] = dsptest::render(*e, in, c);
    }
    EXPECT_TRUE(sameBits(after[0], after[1])) << hq;
    // The test's premise: the harmonics path does remember what it heard before.
    SignalPath fresh;
    fresh.prepare(kFs, c);
    EXPECT_FALSE(sameBits(dsptest::render(fresh, in, c), after[0])) << hq;
  }
}

TEST_F(BassEngineTest, GlidingControlsMoveSmoothlyAndInstantOnesChangeAtOnce) {
  const Stereo in = dsptest::bassRich(kFs, 9600);
  const std::size_t k = 4000;
  struct Case {
    const char* name;
    void (*change)(ParamValues&);
    bool glides;
  };
  const Case cases[] = {
      {"amount", [](ParamValues& c) { c.amount = 100.0; }, true},
      {"sub", [](ParamValues& c) { c.sub = -60.0; }, true},
      {"mix", [](ParamValues& c) { c.mix = 0.0; }, true},
      {"delta", [](ParamValues& c) { c.delta = 1.0; }, true},
      {"small_speaker", [](ParamValues& c) { c.smallSpeaker = 1.0; }, true},
      {"mono_bass", [](ParamValues& c) { c.monoBass = 1.0; }, true},
      {"frequency", [](ParamValues& c) { c.frequency = 180.0; }, false},
      {"character", [](ParamValues& c) { c.character = 100.0; }, false},
      {"tone", [](ParamValues& c) { c.tone = 100.0; }, false},
      {"reach", [](ParamValues& c) { c.reach = 100.0; }, true},
  };
  // From Reach 0: at Reach 100 Reach's shape replaces Character's, which is then not heard.
  ParamValues base;
  base.reach = 0.0;
  const Stereo ref = freshRender(in, base);
  for (const Case& kase : cases) {
    ParamValues changed = base;
    kase.change(changed);
    const Stereo target = freshRender(in, changed);
    SignalPath e;
    e.prepare(kFs, base);
    Stereo out(in.size());
    const float* in0[2] = {in.left.data(), in.right.data()};
    float* out0[2] = {out.left.data(), out.right.data()};
    e.processStereo(in0, out0, static_cast<std::uint32_t>(k), base, nullptr);
    const float* in1[2] = {in.left.data() + k, in.right.data() + k};
    float* out1[2] = {out.left.data() + k, out.right.data() + k};
    e.processStereo(in1, out1, static_cast<std::uint32_t>(in.size() - k), changed, nullptr);

    dsptest::expectChangeAt(out, ref, target, k, kase.glides, 100, kase.name);
  }
}

TEST_F(BassEngineTest, EveryRateAndFrequencyStaysFiniteStableAndSettlesToExactZeros) {
  for (double fs : {1000.0, 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0, 768000.0, 1536000.0}) {
    for (double f : {40.0, 100.0, 200.0}) {
      for (double hq : {0.0, 1.0}) {
        ParamValues c;
        c.frequency = f;
        c.hq = hq;
        c.amount = 100.0;
        c.character = 60.0;
        c.smallSpeaker = 1.0;
        c.mix = 80.0;
        // The slowest tail is the 5 Hz DC blocker's: check the settling at a
        // few rates only, to keep the test fast.
        const bool settle = f == 40.0 && (fs == 1000.0 || fs == 8000.0 || fs == 44100.0);
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(fs * 0.2), 24000);
        Stereo in = dsptest::bassRich(fs, n);
        in.left.resize(n + (settle ? static_cast<std::size_t>(fs * 6.0) : 4800), 0.0f);
        in.right.resize(in.left.size(), 0.0f);
        const Stereo out = freshRender(in, c, fs);
        float peak = 0.0f;
        for (std::size_t i = 0; i < out.size(); ++i) {
          for (float v : {out.left[i], out.right[i]}) {
            ASSERT_TRUE(std::isfinite(v)) << fs << " " << f << " " << i;
            ASSERT_TRUE(v == 0.0f || std::fabs(v) >= std::numeric_limits<float>::min()) << fs << " " << i;
            peak = std::max(peak, std::fabs(v));
          }
        }
        EXPECT_LT(peak, 8.0f) << fs << " " << f;
        if (settle) {
          EXPECT_EQ(out.left.back(), 0.0f) << fs << " " << f << " hq " << hq;
          EXPECT_EQ(out.right.back(), 0.0f) << fs << " " << f << " hq " << hq;
        }
      }
    }
  }
}

// Silence shapes to the level floor's offset, which the DC blocker removes; it starts
// from that offset, so silence after an activation or a reset is exact silence in every
// mode, also when the setting played before the reset had another Character.
TEST_F(BassEngineTest, SilenceAfterActivationOrResetIsExactlyZeroInEveryMode) {
  const Setting cases[] = {
      {"defaults", 48000.0, [](ParamValues&) {}},
      {"hq", 48000.0, [](ParamValues& c) { c.hq = 1.0; }},
      {"small speaker, round", 44100.0,
       [](ParamValues& c) {
         c.smallSpeaker = 1.0;
         c.character = 0.0;
         c.amount = 100.0;
       }},
      {"delta, mix 60", 96000.0,
       [](ParamValues& c) {
         c.delta = 1.0;
         c.mix = 60.0;
       }},
      {"hq, growl, dark, no sub", 8000.0,
       [](ParamValues& c) {
         c.hq = 1.0;
         c.character = 100.0;
         c.tone = -100.0;
         c.sub = -60.0;
       }},
      {"768k, bright", 768000.0,
       [](ParamValues& c) {
         c.character = 35.0;
         c.tone = 100.0;
       }},
  };
  for (const Setting& k : cases) {
    const ParamValues c = k.controls();
    ParamValues before = c;
    before.character = 100.0 - c.character;
    before.amount = 100.0;
    const Stereo silence(static_cast<std::size_t>(k.fs * 0.5));
    SignalPath e;
    e.prepare(k.fs, before);
    (void)dsptest::render(e, dsptest::bassRich(k.fs, 4800), before);
    for (const char* after : {"activation", "reset"}) {
      if (std::string(after) == "reset")
        e.reset(c);
      else
        e.prepare(k.fs, c);
      dsptest::RecordingFeed feed;
      const Stereo out = dsptest::render(e, silence, c, 512, &feed);
      const auto nonZero = [](const std::vector<float>& v) {
        return std::count_if(v.begin(), v.end(), [](float x) { return x != 0.0f; });
      };
      EXPECT_EQ(nonZero(out.left) + nonZero(out.right), 0) << k.name << " after " << after;
      EXPECT_EQ(nonZero(feed.harm), 0) << k.name << " after " << after;
      (void)dsptest::render(e, dsptest::bassRich(k.fs, 4800), before);
    }
  }
}

// A non-finite sample, or one near the float limit (which would overflow the filters and
// leave the output non-finite until a reset), is read as 0; audio up to the limit is
// untouched (the sustained test below plays it).
TEST_F(BassEngineTest, NonFiniteOrOverflowingInputIsReadAsZeroAndTheRestIsUntouched) {
  Stereo in = dsptest::bassRich(kFs, 9600);
  Stereo zeroed = in;
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                       -std::nextafter(SignalPath::inputLimit, std::numeric_limits<float>::max())};
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    in.left[1000 + 777 * i] = bad[i];
    in.right[3000 + 5 * i] = bad[i];
    zeroed.left[1000 + 777 * i] = 0.0f;
    zeroed.right[3000 + 5 * i] = 0.0f;
  }
  for (double hq : {0.0, 1.0}) {
    ParamValues c;
    c.hq = hq;
    dsptest::RecordingFeed feed, zeroFeed;
    const Stereo out = freshRender(in, c, kFs, 512, &feed);
    const Stereo ref = freshRender(zeroed, c, kFs, 512, &zeroFeed);
    EXPECT_TRUE(sameBits(out, ref));
    EXPECT_TRUE(sameBits(feed.in, zeroFeed.in));
    EXPECT_TRUE(sameBits(feed.harm, zeroFeed.harm));
  }
}

// Noise at the input limit, sustained, in every mode: nothing overflows and the input is
// processed, not read as 0.
TEST_F(BassEngineTest, InputAtTheLimitStaysFiniteInEveryMode) {
  constexpr float limit = SignalPath::inputLimit;
  Stereo in(4096);
  std::minstd_rand random(9);
  for (std::size_t i = 0; i < in.size(); ++i) {
    in.left[i] = random() % 2 ? limit : -limit;
    in.right[i] = random() % 3 ? -in.left[i] : limit;
  }
  for (int mode = 0; mode < 32; ++mode) {
    ParamValues c;
    c.hq = mode & 1;
    c.smallSpeaker = (mode >> 1) & 1;
    c.delta = (mode >> 2) & 1;
    c.mix = (mode & 8) ? 40.0 : 100.0;
    if (mode & 16) c.reach = 0.0;  // the new instance's Reach, then none
    c.amount = 100.0;
    c.character = 100.0;
    c.tone = 100.0;
    const Stereo out = freshRender(in, c);
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
      ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << mode << " at " << i;
      peak = std::max({peak, std::fabs(out.left[i]), std::fabs(out.right[i])});
    }
    EXPECT_GT(peak, limit * 1e-3f) << mode;
  }
}

TEST_F(BassEngineTest, ResetAfterProcessingIsBitIdenticalToAFreshActivation) {
  const Stereo in = dsptest::bassRich(kFs, 9600);
  for (double hq : {0.0, 1.0}) {
    ParamValues c;
    c.hq = hq;
    c.mix = 60.0;
    c.smallSpeaker = 1.0;
    const Stereo fresh = freshRender(in, c);
    SignalPath e;
    ParamValues other = c;
    other.amount = 100.0;
    other.frequency = 150.0;
    other.delta = 1.0;
    e.prepare(kFs, c);
    (void)dsptest::render(e, in, other, 333);
    e.reset(c);
    EXPECT_TRUE(sameBits(dsptest::render(e, in, c), fresh)) << hq;
    // Re-preparing at another rate and back also starts afresh.
    e.prepare(96000.0, c);
    (void)dsptest::render(e, in, c);
    e.prepare(kFs, c);
    EXPECT_TRUE(sameBits(dsptest::render(e, in, c), fresh)) << hq;
  }
}

// The [9/8] Pade approximant of tanh in double, as the engine evaluates it.
static float padeTanh(float xf) {
  const double x = xf, y = x * x;
  return static_cast<float>(x * (34459425.0 + y * (4729725.0 + y * (135135.0 + y * (990.0 + y)))) /
                            (34459425.0 + y * (16216200.0 + y * (945945.0 + y * (13860.0 + y * 45.0)))));
}

// The engine against a plain per-sample reading of the same steps: the same bits with
// the engine's tanh. With the library's tanhf instead (1 or 2 units in the last place
// apart) the outputs stay within 1e-4: not the tanh's own error (bounded at 1e-6 at the
// generator) but the float sections' rounding noise, which a low crossover amplifies
// (about 1e-5 at 100 Hz and 48 kHz) and which any change of a last bit re-draws.
TEST_F(BassEngineTest, MatchesAPlainPerSampleReadingOfTheSignalPath) {
  const Setting cases[] = {
      {"defaults", 48000.0, [](ParamValues&) {}},
      {"hq", 48000.0, [](ParamValues& c) { c.hq = 1.0; }},
      {"hq 44.1k all on", 44100.0,
       [](ParamValues& c) {
         c.hq = 1.0;
         c.smallSpeaker = 1.0;
         c.delta = 1.0;
         c.mix = 60.0;
       }},
      {"dark, odd, low", 96000.0,
       [](ParamValues& c) {
         c.tone = -70.0;
         c.character = 90.0;
         c.frequency = 45.0;
         c.sub = -20.0;
       }},
      {"bright, 8k", 8000.0,
       [](ParamValues& c) {
         c.tone = 40.0;
         c.amount = 100.0;
         c.frequency = 200.0;
         c.mix = 30.0;
       }},
      // The filters' clamps to 0.45 fs: none at 44.1 kHz (fb 1200 Hz); fb 900 Hz and the
      // speaker's 900 Hz at 2 kHz; the speaker's low-pass at 7200 Hz at 16 kHz; fc too at
      // 1 kHz; and the slowest sections at 768 kHz.
      {"44.1k, 200 Hz", 44100.0, [](ParamValues& c) { c.frequency = 200.0; }},
      {"2k, 200 Hz, speaker", 2000.0,
       [](ParamValues& c) {
         c.frequency = 200.0;
         c.smallSpeaker = 1.0;
       }},
      {"16k, speaker", 16000.0, [](ParamValues& c) { c.smallSpeaker = 1.0; }},
      {"1k, hq", 1000.0, [](ParamValues& c) { c.hq = 1.0; }},
      {"mono bass", 48000.0,
       [](ParamValues& c) {
         c.monoBass = 1.0;
         c.amount = 90.0;
       }},
      {"mono bass, hq, delta, mix 60", 44100.0,
       [](ParamValues& c) {
         c.monoBass = 1.0;
         c.hq = 1.0;
         c.delta = 1.0;
         c.mix = 60.0;
       }},
      {"output +6, clip guard, match", 48000.0,
       [](ParamValues& c) {
         c.output = 6.0;
         c.clipGuard = 1.0;
         c.match = 1.0;
         c.amount = 90.0;
       }},
      {"match at 96k, speaker, delta, mix 70, output -4", 96000.0,
       [](ParamValues& c) {
         c.match = 1.0;
         c.smallSpeaker = 1.0;
         c.delta = 1.0;
         c.mix = 70.0;
         c.output = -4.0;
       }},
      {"hq, match, output +3", 48000.0,
       [](ParamValues& c) {
         c.hq = 1.0;
         c.match = 1.0;
         c.output = 3.0;
       }},
      {"clip guard at +12 dB, 44.1k, mono bass", 44100.0,
       [](ParamValues& c) {
         c.clipGuard = 1.0;
         c.output = 12.0;
         c.monoBass = 1.0;
       }},
      {"768k, 40 Hz", 768000.0, [](ParamValues& c) { c.frequency = 40.0; }},
      {"1536k, 40 Hz, hq", 1536000.0,
       [](ParamValues& c) {
         c.frequency = 40.0;
         c.hq = 1.0;
         c.smallSpeaker = 1.0;
       }},
  };
  for (const Setting& k : cases) {
    ParamValues c = k.controls();
    c.reach = 0.0;  // the plain reading has no Reach: ReachTest holds its bits
    const Stereo in = dsptest::bassRich(k.fs, 30000);
    const Stereo out = freshRender(in, c, k.fs, 700);
    for (bool exactTanh : {true, false}) {
      dsptest::ScalarReference ref(exactTanh ? &padeTanh : +[](float x) { return std::tanh(x); });
      ref.prepare(k.fs, c);
      Stereo expected(in.size());
      for (std::size_t start = 0; start < in.size(); start += 700) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(700, in.size() - start));
        const float* i2[2] = {in.left.data() + start, in.right.data() + start};
        float* o2[2] = {expected.left.data() + start, expected.right.data() + start};
        ref.process(i2, o2, n, c);
      }
      double worst = 0.0;
      for (std::size_t i = 0; i < in.size(); ++i) {
        worst = std::max(worst, static_cast<double>(std::fabs(out.left[i] - expected.left[i])));
        worst = std::max(worst, static_cast<double>(std::fabs(out.right[i] - expected.right[i])));
      }
      if (exactTanh) {
        EXPECT_TRUE(sameBits(out, expected)) << k.name << " worst " << worst;
      } else {
        EXPECT_LT(worst, 1e-4) << k.name;
      }
    }
  }
}

// Mono Bass switched on and off again while playing: the lows glide to the mid and back
// in 20 ms, with the plain reading's bits, in and out of HQ.
TEST_F(BassEngineTest, MonoBassGlidesInAndOutWithThePlainReadingsBits) {
  const Stereo in = dsptest::bassRich(kFs, 3 * 9600, 5);
  for (bool hq : {false, true}) {
    ParamValues off;
    off.hq = hq ? 1.0 : 0.0;
    off.amount = 80.0;
    off.reach = 0.0;  // the plain reading has no Reach
    ParamValues on = off;
    on.monoBass = 1.0;
    const ParamValues* phases[] = {&off, &on, &off};
    SignalPath e;
    e.prepare(kFs, off);
    dsptest::ScalarReference ref(&padeTanh);
    ref.prepare(kFs, off);
    Stereo out(in.size()), expected(in.size());
    for (std::size_t start = 0; start < in.size(); start += 600) {
      const ParamValues& c = *phases[start / 9600];
      const float* i2[2] = {in.left.data() + start, in.right.data() + start};
      float* o2[2] = {out.left.data() + start, out.right.data() + start};
      float* e2[2] = {expected.left.data() + start, expected.right.data() + start};
      e.processStereo(i2, o2, 600, c, nullptr);
      ref.process(i2, e2, 600, c);
    }
    EXPECT_TRUE(sameBits(out, expected)) << hq;
  }
}

// The AVX2 build gives the SSE build's bits on every rate, setting and block split, with
// the controls changing between blocks. Where the processor has no AVX2 both engines run
// the SSE build and the comparison says nothing: the test skips then.
TEST_F(BassEngineTest, Avx2BuildGivesTheSseBuildsBitsOnEveryRateSettingAndBlockSplit) {
  if (!processorRunsAvx2()) GTEST_SKIP() << "this processor has no AVX2: only the SSE build runs here";
  ASSERT_STREQ(SignalPath(InstructionSet::avx2).instructionSet(), "avx2");
  ASSERT_STREQ(SignalPath(InstructionSet::sse).instructionSet(), "sse");
  const Setting settings[] = {
      {"defaults", 0, [](ParamValues&) {}},
      {"hq", 0, [](ParamValues& c) { c.hq = 1.0; }},
      {"hq, speaker, delta, mix 60", 0,
       [](ParamValues& c) {
         c.hq = 1.0;
         c.smallSpeaker = 1.0;
         c.delta = 1.0;
         c.mix = 60.0;
       }},
      {"growl, dark, no sub, 40 Hz", 0,
       [](ParamValues& c) {
         c.character = 100.0;
         c.tone = -100.0;
         c.sub = -60.0;
         c.frequency = 40.0;
       }},
      {"amount 0, bright, 200 Hz", 0,
       [](ParamValues& c) {
         c.amount = 0.0;
         c.tone = 100.0;
         c.frequency = 200.0;
       }},
      {"output +12, clip guard, match", 0,
       [](ParamValues& c) {
         c.output = 12.0;
         c.clipGuard = 1.0;
         c.match = 1.0;
         c.amount = 90.0;
       }},
      {"mono bass, hq, speaker", 0,
       [](ParamValues& c) {
         c.monoBass = 1.0;
         c.hq = 1.0;
         c.smallSpeaker = 1.0;
       }},
      {"hq, delta, output -5, clip guard, match", 0,
       [](ParamValues& c) {
         c.hq = 1.0;
         c.delta = 1.0;
         c.output = -5.0;
         c.clipGuard = 1.0;
         c.match = 1.0;
       }},
      {"hq, output +12, clip guard (its true peaks)", 0,
       [](ParamValues& c) {
         c.hq = 1.0;
         c.output = 12.0;
         c.clipGuard = 1.0;
         c.amount = 100.0;
       }},
  };
  for (double fs : {1000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 768000.0, 1536000.0}) {
    const Stereo in = dsptest::bassRich(fs, 6000);
    for (const Setting& setting : settings) {
      const ParamValues c = setting.controls();
      for (std::size_t block : {1u, 31u, 256u, 700u, 16384u}) {
        Stereo outs[2];
        dsptest::RecordingFeed feeds[2];
        for (InstructionSet set : {InstructionSet::sse, InstructionSet::avx2}) {
          SignalPath e(set);
          e.prepare(fs, c);
          // The setting's second half moves the gliding and the instant controls.
          ParamValues later = c;
          later.amount = 100.0 - c.amount;
          later.monoBass = 1.0 - c.monoBass;
          later.frequency = 150.0;
          later.mix = 30.0;
          const std::size_t i = set == InstructionSet::avx2 ? 1 : 0;
          outs[i] = dsptest::render(e, in, c, block, &feeds[i]);
          Stereo tail = dsptest::render(e, in, later, block, &feeds[i]);
          outs[i].left.insert(outs[i].left.end(), tail.left.begin(), tail.left.end());
          outs[i].right.insert(outs[i].right.end(), tail.right.begin(), tail.right.end());
        }
        EXPECT_TRUE(sameBits(outs[0], outs[1])) << setting.name << " at " << fs << " in blocks of " << block;
        EXPECT_TRUE(sameBits(feeds[0].harm, feeds[1].harm)) << setting.name << " at " << fs;
      }
    }
  }
}
