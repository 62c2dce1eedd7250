// Reach: low notes reach the phone band about as loud as notes near Frequency, without
// sum or difference tones between two notes; both builds give the same bits, HQ too.

#include "tests/dsp/ReachMeasure.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Reach, LowNotesReachThePhoneBandAboutAsLoudAsNotesNearFrequency) {
  double lowest = 1e9, highest = -1e9;
  for (double hz : {40.0, 50.0, 60.0, 80.0, 100.0, 120.0}) {
    const reach::Note on = reach::note(hz, reach::controls(100.0));
    lowest = std::min(lowest, on.phoneOut);
    highest = std::max(highest, on.phoneOut);
    EXPECT_GT(on.addedToNote, -6.0) << hz << " Hz: what is added in the phone band against the note";
    EXPECT_LT(on.addedToNote, 6.0) << hz << " Hz";
    if (hz == 40.0) EXPECT_GE(on.phoneOut - reach::note(hz, reach::controls(0.0)).phoneOut, 8.0);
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
