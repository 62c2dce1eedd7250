// Reach: low notes reach the phone band about as loud as notes near Frequency, without
// sum or difference tones between two notes; both builds give the same bits, HQ too.

#include "tests/dsp/ReachMeasure.h"
#include "tests/dsp/ScalarReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(Reach, LowNotesReachThePhoneBandAboutAsLoudAsNotesNearFrequency) {
  double lowest = 1e9, highest = -1e9;
  for (double hz : {40.0, 50.0, 60.0, 80.0, 100.0, 120.0}) {
    const reach::Note on = reach::note(hz, reach::controls(100.0));
    lowest = std::min(lowest, on.phoneOut);
    highest = std::max(highest, on.phoneOut);
    EXPECT_GT(on.addedToNote, -6.0) << hz << " Hz: what is added in the phone band against the note";
    EXPECT_LT(on.addedToNote, 6.0) << hz << " Hz";
    if (hz == 40.0) {
      EXPECT_GE(on.phoneOut - reach::note(hz, reach::controls(0.0)).phoneOut, 8.0);
    }
  }
  EXPECT_LE(highest - lowest, 3.0) << "the spread of the notes' phone-band levels";
}

TEST(Reach, TwoNotesMakeNoSumOrDifferenceTone) {
  const reach::TwoTones off = reach::twoTones(reach::controls(0.0));
  EXPECT_GT(off.sum, std::max(off.second50, off.second70))
      << "the rectifier intermodulates: the fault Reach mends";
  const reach::TwoTones on = reach::twoTones(reach::controls(100.0));
  const double strongest = std::max({on.third[0], on.third[1], on.third[2], on.third[3]});
  EXPECT_GT(strongest, -50.0) << "Reach adds harmonics";
  EXPECT_LT(on.worstProductOverSecond(), 0.0) << "a sum or difference tone above both second harmonics";
  EXPECT_LT(std::max(on.sum, on.difference), strongest - 40.0);
  EXPECT_LT(std::max(on.sum, on.difference), off.sum - 30.0);
}

TEST(Reach, TheBuildsGiveTheSameBitsAndHqWorks) {
  const dsptest::Stereo in = dsptest::bassRich(reach::kRate, 24000);
  for (double hq : {0.0, 1.0}) {
    for (double r : {37.0, 100.0}) {
      qor::ParamValues c = reach::controls(r);
      c.hq = hq;
      const dsptest::Stereo sse = reach::process(in, c, qor::InstructionSet::sse);
      const dsptest::Stereo avx = reach::process(in, c, qor::InstructionSet::avx2);
      EXPECT_EQ(std::memcmp(sse.left.data(), avx.left.data(), in.size() * sizeof(float)), 0)
          << hq << " " << r;
      EXPECT_EQ(std::memcmp(sse.right.data(), avx.right.data(), in.size() * sizeof(float)), 0)
          << hq << " " << r;
    }
  }
  // HQ: the same lift of a low note as without it.
  qor::ParamValues hq = reach::controls(100.0);
  hq.hq = 1.0;
  EXPECT_NEAR(reach::note(40.0, hq).phoneOut, reach::note(40.0, reach::controls(100.0)).phoneOut, 1.0);
}

TEST(Reach, AnyBlockSplitGivesTheSameBits) {
  const dsptest::Stereo in = dsptest::bassRich(reach::kRate, 20000);
  for (double hq : {0.0, 1.0}) {
    qor::ParamValues c = reach::controls(60.0);
    c.hq = hq;
    ScopedFlushToZero ftz;
    qor::SignalPath whole, pieces;
    whole.prepare(reach::kRate, c);
    pieces.prepare(reach::kRate, c);
    const dsptest::Stereo a = dsptest::render(whole, in, c, 512);
    const dsptest::Stereo b = dsptest::render(pieces, in, c, 37);
    EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), in.size() * sizeof(float)), 0) << hq;
  }
}

float padeTanh(float xf) {
  const double x = xf, y = x * x;
  return static_cast<float>(x * (34459425.0 + y * (4729725.0 + y * (135135.0 + y * (990.0 + y)))) /
                            (34459425.0 + y * (16216200.0 + y * (945945.0 + y * (13860.0 + y * 45.0)))));
}

// The engine against the plain per-sample reading (ScalarReference.h): the same bits with
// Reach on, at every rate kind, in HQ, and with Reach turned up from 0 or down to it
// between blocks, so what stored projects with Reach sound like is pinned to those steps.
TEST(Reach, GivesThePlainReadingsBits) {
  struct Case {
    const char* name;
    double fs, hq, character, frequency;
    std::vector<double> reaches;  // one per stretch of 10000 frames (Reach settles in less)
  };
  const Case cases[] = {
      {"48k, Reach 30", 48000.0, 0.0, 20.0, 100.0, {30.0}},
      {"44.1k, Reach 100 then 0 then 100", 44100.0, 0.0, 20.0, 150.0, {100.0, 0.0, 100.0}},
      {"96k, Character 90, 40 Hz, Reach 0 then 60", 96000.0, 0.0, 90.0, 40.0, {0.0, 60.0}},
      {"48k HQ, Reach 50", 48000.0, 1.0, 0.0, 150.0, {50.0}},
      {"48k HQ, Reach 100 then 0 then 30", 48000.0, 1.0, 20.0, 60.0, {100.0, 0.0, 30.0}},
  };
  for (const Case& k : cases) {
    const dsptest::Stereo in = dsptest::bassRich(k.fs, 10000 * k.reaches.size(), 3);
    qor::ParamValues c;
    c.amount = 100.0;
    c.hq = k.hq;
    c.character = k.character;
    c.frequency = k.frequency;
    c.reach = k.reaches[0];
    ScopedFlushToZero ftz;
    qor::SignalPath engine;
    engine.prepare(k.fs, c);
    dsptest::ScalarReference ref(&padeTanh);
    ref.prepare(k.fs, c);
    dsptest::Stereo out(in.size()), expected(in.size());
    for (std::size_t start = 0; start < in.size(); start += 500) {
      c.reach = k.reaches[start / 10000];
      const float* i2[2] = {in.left.data() + start, in.right.data() + start};
      float* o2[2] = {out.left.data() + start, out.right.data() + start};
      float* e2[2] = {expected.left.data() + start, expected.right.data() + start};
      engine.processStereo(i2, o2, 500, c, nullptr);
      ref.process(i2, e2, 500, c);
    }
    EXPECT_EQ(std::memcmp(out.left.data(), expected.left.data(), in.size() * sizeof(float)), 0) << k.name;
    EXPECT_EQ(std::memcmp(out.right.data(), expected.right.data(), in.size() * sizeof(float)), 0) << k.name;
  }
}

TEST(Reach, SilenceStaysExactZerosAtAnyReach) {
  const dsptest::Stereo in(4096);
  for (double r : {0.0, 50.0, 100.0}) {
    const dsptest::Stereo out = reach::process(in, reach::controls(r));
    for (float v : out.left) ASSERT_EQ(v, 0.0f) << r;
  }
}

// The bass lines of fluidsynth's GM sound font (skipped without it).
TEST(Reach, RealBassLinesGainInThePhoneBandWithoutClippingOrHiss) {
  const std::string folder = ::testing::TempDir();
  for (int program : {33, 38}) {
    const dsptest::Stereo in = reach::bassLine(program, folder);
    if (in.size() == 0) GTEST_SKIP() << "fluidsynth or fluid-soundfont-gm missing";
    const reach::LineResult full = reach::line(in, reach::controls(100.0, 100.0, 100.0));
    EXPECT_GE(full.phoneGain, 6.0) << program;
    EXPECT_EQ(full.clipped, 0u) << program;
    EXPECT_GE(full.above4kBelowPhone, 30.0) << program;
    EXPECT_LT(reach::line(in, reach::controls(0.0, 100.0, 100.0)).phoneGain, 1.0)
        << program << ": without Reach";
    // A new instance, at all its defaults, is heard on a phone.
    const reach::LineResult fresh = reach::line(in, qor::ParamValues{});
    EXPECT_GE(fresh.phoneGain, 3.0) << program << ": at the defaults";
    EXPECT_EQ(fresh.clipped, 0u) << program;
    EXPECT_GE(fresh.above4kBelowPhone, 30.0) << program;
  }
}

}  // namespace
