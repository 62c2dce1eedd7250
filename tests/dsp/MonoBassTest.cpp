// Mono Bass: below Frequency both channels carry the mid of the low band and the
// harmonics made once from it; above Frequency nothing changes.
#include "product/dsp/SignalPath.h"

#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/FlushToZero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace qor;
using dsptest::Stereo;

namespace {

constexpr double kFs = 48000.0;

Stereo freshRender(const Stereo& in, const ParamValues& c) {
  SignalPath e;
  e.prepare(kFs, c);
  return dsptest::render(e, in, c, 500);
}

// Different lows and different highs on the two channels.
Stereo wideLowsAndHighs(std::size_t n) {
  Stereo s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kFs, w = 2.0 * std::numbers::pi * t;
    s.left[i] = static_cast<float>(0.45 * std::sin(w * 50.0) + 0.2 * std::sin(w * 1900.0));
    s.right[i] = static_cast<float>(0.3 * std::sin(w * 71.0 + 1.0) + 0.25 * std::sin(w * 3100.0));
  }
  return s;
}

// a - b, channel by channel.
Stereo minus(const Stereo& a, const Stereo& b) {
  Stereo d(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    d.left[i] = a.left[i] - b.left[i];
    d.right[i] = a.right[i] - b.right[i];
  }
  return d;
}

double worstGap(const std::vector<float>& a, const std::vector<float>& b) {
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(double(a[i]) - double(b[i])));
  return worst;
}

class MonoBassTest : public ::testing::Test {
protected:
  ScopedFlushToZero ftz;
};

}  // namespace

// The path taken apart into its bands: with Amount 0 and Sub at -inf the output is the
// high band to the bit, with Sub 0 dB the high band plus the low band, with Amount 100
// and Sub at -inf the high band plus the harmonics. Mono Bass leaves the first alone and
// makes the low band, and the harmonics, the same in both channels: the mid of the
// channels' own lows, and harmonics as a mono input of that mid makes them.
TEST_F(MonoBassTest, BothChannelsCarryTheMidOfTheLowsAndTheHighsStayAsTheyWere) {
  const Stereo in = wideLowsAndHighs(24000);
  Stereo midIn(in.size());
  for (std::size_t i = 0; i < in.size(); ++i)
    midIn.left[i] = midIn.right[i] = (in.left[i] + in.right[i]) * 0.5f;
  for (bool hq : {false, true}) {
    ParamValues highsOnly;
    highsOnly.hq = hq ? 1.0 : 0.0;
    highsOnly.amount = 0.0;
    highsOnly.sub = -60.0;
    ParamValues bands = highsOnly;
    bands.sub = 0.0;
    ParamValues harmonics = highsOnly;
    harmonics.amount = 100.0;
    auto mono = [](ParamValues c) {
      c.monoBass = 1.0;
      return c;
    };

    const Stereo highs = freshRender(in, highsOnly);
    EXPECT_EQ(std::memcmp(freshRender(in, mono(highsOnly)).left.data(), highs.left.data(), in.size() * 4), 0);
    EXPECT_EQ(std::memcmp(freshRender(in, mono(highsOnly)).right.data(), highs.right.data(), in.size() * 4),
              0);

    const Stereo lows = minus(freshRender(in, bands), highs);
    const Stereo monoLows = minus(freshRender(in, mono(bands)), highs);
    std::vector<float> mid(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) mid[i] = (lows.left[i] + lows.right[i]) * 0.5f;
    EXPECT_GT(worstGap(lows.left, lows.right), 0.3) << "the premise: the channels' lows differ";
    // Within the rounding of taking the high band off again.
    EXPECT_LT(worstGap(monoLows.left, monoLows.right), 1e-6) << hq;
    EXPECT_LT(worstGap(monoLows.left, mid), 1e-6) << hq;

    const Stereo stereoHarmonics = minus(freshRender(in, harmonics), highs);
    const Stereo monoHarmonics = minus(freshRender(in, mono(harmonics)), highs);
    const Stereo fromMid = minus(freshRender(midIn, harmonics), freshRender(midIn, highsOnly));
    const double level = dsptest::rms(fromMid.left);
    EXPECT_GT(worstGap(stereoHarmonics.left, stereoHarmonics.right), 0.1 * level) << "the premise";
    EXPECT_LT(worstGap(monoHarmonics.left, monoHarmonics.right), 1e-6) << hq;
    // The mid of the low band and the low band of the mid differ in their last bits only;
    // the float sections' rounding noise that any such change re-draws (about 1e-5 at
    // 100 Hz) leaves them -50 dB apart at the worst sample, -66 dB in all.
    EXPECT_LT(worstGap(monoHarmonics.left, fromMid.left), 3e-3 * level) << hq;
    EXPECT_LT(dsptest::rms(minus(monoHarmonics, fromMid).left), 5e-4 * level) << hq;
  }
}

// Mono input: Mono Bass changes nothing but the rounding of (x + x) / 2, which is exact.
TEST_F(MonoBassTest, AMonoInputSoundsTheSameToTheBit) {
  Stereo in = dsptest::bassRich(kFs, 20000);
  in.right = in.left;
  for (bool hq : {false, true}) {
    ParamValues c;
    c.hq = hq ? 1.0 : 0.0;
    c.amount = 90.0;
    const Stereo off = freshRender(in, c);
    c.monoBass = 1.0;
    const Stereo on = freshRender(in, c);
    EXPECT_EQ(std::memcmp(on.left.data(), off.left.data(), in.size() * 4), 0) << hq;
    EXPECT_EQ(std::memcmp(on.right.data(), off.right.data(), in.size() * 4), 0) << hq;
  }
}
