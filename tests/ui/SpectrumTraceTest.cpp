// The spectrum trace without GL: its FFT against a direct DFT in double precision, the
// mapping onto points, the fall after peaks, the warm-up from the history, levels that
// are not finite, and the shared axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "kit/plugin/SignalHistory.h"
#include "kit/ui/stage/SpectrumAxes.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "tests/ui/AllocationCounter.h"

namespace kit::ui {
namespace {

using Look = SpectrumTrace::Look;

// The rate must be set before writeSine(), which divides by it. A trace goes on reading this
// history after it is made, so each test keeps the history alive longer than its trace.
std::unique_ptr<SignalHistory> historyAt(double rate) {
  auto h = std::make_unique<SignalHistory>();
  h->sampleRate = rate;
  return h;
}

// start carries the phase on: a block that begins at the number of samples already written joins
// the one before without a jump.
void writeSine(SignalHistory& h, double hertz, double amplitude, size_t n, size_t start = 0) {
  std::vector<float> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(
        amplitude * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(start + i) / h.sampleRate));
  h.write(x.data(), static_cast<uint32_t>(n));
}

void writeValue(SignalHistory& h, float v, size_t n) {
  const std::vector<float> x(n, v);
  h.write(x.data(), static_cast<uint32_t>(n));
}

SpectrumTrace traceOf(const SignalHistory& h, Look look = Look::front) {
  return SpectrumTrace(h, look, [] { return nvgRGBf(1.0F, 1.0F, 1.0F); });
}

// The point whose band holds f.
size_t pointOf(double hertz) {
  // The bands cut 20 Hz to 20 kHz into equal steps of the logarithm and the cast rounds down: 100
  // Hz gives 0.233 * 256 = 59.6, so point 59. Below 20 Hz the value would be negative, which
  // size_t cannot hold.
  return static_cast<size_t>(std::log(hertz / 20.0) / std::log(1000.0) * SpectrumTrace::pointCount);
}

TEST(SpectrumTrace, FftMatchesADirectDftInDoublePrecision) {
  auto h = historyAt(48000.0);
  // Three sines off the bin centres, a loud one, a quiet one and a high one, plus a DC offset.
  std::vector<float> x(SpectrumTrace::frameSize);
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i) / 48000.0;
    x[i] = static_cast<float>(0.1 + 0.7 * std::sin(2.0 * std::numbers::pi * 333.3 * t) +
                              0.01 * std::sin(2.0 * std::numbers::pi * 5012.7 * t + 1.0) +
                              0.2 * std::cos(2.0 * std::numbers::pi * 17777.0 * t));
  }
  h->write(x.data(), static_cast<uint32_t>(x.size()));
  SpectrumTrace trace = traceOf(*h);
  trace.update(0.0);
  ASSERT_EQ(trace.analyses(), 1U);

  const size_t n = SpectrumTrace::frameSize;
  for (size_t k = 0; k < SpectrumTrace::bins; ++k) {
    std::complex<double> sum;
    for (size_t i = 0; i < n; ++i) {
      // A Hann window of period n, so i / n and not i / (n - 1).
      const double w =
          0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
      sum += w * static_cast<double>(x[i]) *
             std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(k * i) / static_cast<double>(n));
    }
    // The window halves a sine and the mirrored bin takes half of the rest, so amplitude 1 sums to
    // n / 4; the factor 4 / n brings that to 1, or 0 dB. The bound of 1e-6 is -120 dB.
    const double reference = 20.0 * std::log10(std::max(std::abs(sum) * 4.0 / static_cast<double>(n), 1e-6));
    // Single precision holds about 1e-6 of full scale: exact to 0.01 dB down to -60 dB,
    // within rounding noise below.
    const double got = trace.spectrum()[k];
    // At -60 dB the amplitude is 1e-3, where an error of 1e-6 is about 0.009 dB. Further down the
    // same error grows in decibels, so amplitudes are compared instead.
    if (reference > -60.0)
      EXPECT_NEAR(got, reference, 0.01) << "bin " << k;
    else
      EXPECT_LT(std::fabs(std::pow(10.0, got / 20.0) - std::pow(10.0, reference / 20.0)), 2e-6)
          << "bin " << k;
  }
}

TEST(SpectrumTrace, FullScaleSineAtABinCentreReadsZeroDbThenFallsToTheFloor) {
  auto h = historyAt(48000.0);
  // 43 * 48000 / 2048 = 1007.8125, so the frame holds 43 whole periods and the peak falls exactly
  // on the bin.
  writeSine(*h, 1007.8125, 1.0, 2048);  // bin 43
  SpectrumTrace trace = traceOf(*h);
  trace.update(1.0 / 60.0);
  EXPECT_NEAR(trace.spectrum()[43], 0.0, 0.01);
  EXPECT_NEAR(trace.points()[pointOf(1007.8125)], 0.0, 0.01);
  // No new samples (processing stopped): 36 dB per second, 0 dB to -84 in 2.33 s.
  int frames = 0;
  // The limit ends the loop if the trace never settles. Each frame falls 36 / 60 = 0.6 dB, so 84
  // dB take 140 frames, with one either way for rounding.
  while (trace.animating() && frames < 1000) {
    trace.update(1.0 / 60.0);
    ++frames;
  }
  EXPECT_GE(frames, 139);
  EXPECT_LE(frames, 141);
  for (float p : trace.points()) EXPECT_EQ(p, levelFloor);
}

TEST(SpectrumTrace, RestsOnTheFloorWhileOnlyQuietSamplesArrive) {
  // DC gives the loudest bin a frame's largest sample can: exactly twice that sample.
  struct Case {
    float level;
    bool moves;
  } cases[] = {
      {0.0F, false},
      {SpectrumTrace::quietPeak, false},
      {-SpectrumTrace::quietPeak, false},
      {4.0F * SpectrumTrace::quietPeak, true},           // bin 0 at -73 dB lifts the lowest point
      {std::numeric_limits<float>::quiet_NaN(), false},  // analysed, it reads as the floor
  };
  for (const Case& c : cases) {
    auto h = historyAt(48000.0);
    writeSine(*h, 1000.0, 0.5, 4096);
    SpectrumTrace trace = traceOf(*h);
    trace.update(1.0 / 60.0);
    for (int i = 0; i < 150; ++i) {  // the host goes on processing silence
      writeValue(*h, 0.0F, 800);
      trace.update(1.0 / 60.0);
    }
    writeValue(*h, 0.0F, 800);
    EXPECT_FALSE(trace.animating()) << "on the floor, and silence arrived since the last update";
    writeValue(*h, c.level, 2048);
    EXPECT_EQ(trace.animating(), c.moves) << c.level;
    trace.update(1.0 / 60.0);
    const bool lifted =
        std::any_of(trace.points().begin(), trace.points().end(), [](float p) { return p > levelFloor; });
    EXPECT_EQ(lifted, c.moves) << c.level << ": what animating foretold";
  }
}

TEST(SpectrumTrace, PointsInterpolateNarrowBandsAndTakeTheLoudestBinOfWideOnes) {
  auto h = historyAt(48000.0);
  writeSine(*h, 10000.0, 0.5, 2048);
  SpectrumTrace trace = traceOf(*h);
  trace.update(0.0);
  const auto s = trace.spectrum();
  // A wide band (10 kHz, 270 Hz wide, bins 11.7 Hz... 23.4 Hz): its loudest bin.
  const size_t wide = pointOf(10000.0);
  // The band's edges counted in bins: point 230 runs from 423.1 to 434.7, so bins 423 to 434
  // compete, and the sine at 426.7 is among them.
  const double lo = 20.0 * std::pow(1000.0, static_cast<double>(wide) / 256.0) / (48000.0 / 2048.0);
  const double hi = 20.0 * std::pow(1000.0, static_cast<double>(wide + 1) / 256.0) / (48000.0 / 2048.0);
  float loudest = -84.0F;
  for (size_t k = static_cast<size_t>(lo); k <= static_cast<size_t>(hi); ++k)
    loudest = std::max(loudest, s[k]);
  EXPECT_FLOAT_EQ(trace.points()[wide], loudest);
  // A narrow band at 100 Hz (2.7 Hz wide, below 857 Hz): between its two bins.
  const size_t narrow = pointOf(100.0);
  // The mean of the band's two edges, in bins. Point 59 has its middle at 99.6 Hz, or 4.25 bins,
  // so it lies a quarter of the way from bin 4 to bin 5.
  const double centre =
      10.0 * (std::pow(1000.0, narrow / 256.0) + std::pow(1000.0, (narrow + 1) / 256.0)) / (48000.0 / 2048.0);
  const auto k = static_cast<size_t>(centre);
  const double between =
      static_cast<double>(s[k]) + static_cast<double>(s[k + 1] - s[k]) * (centre - static_cast<double>(k));
  EXPECT_NEAR(trace.points()[narrow], std::max(between, -84.0), 1e-3);
}

TEST(SpectrumTrace, ATraceMadeAgainOnTheSameStoreStartsFromTheLastPicture) {
  auto h = historyAt(48000.0);
  writeSine(*h, 1007.8125, 1.0, 2048);
  std::vector<float> store;
  std::vector<float> shown;
  {
    SpectrumTrace first = traceOf(*h);
    first.keepPointsIn(store);
    first.update(1.0 / 60.0);
    first.update(0.5);  // nothing new: 18 dB down
    shown.assign(first.points().begin(), first.points().end());
  }
  EXPECT_NEAR(shown[pointOf(1007.8125)], -18.0, 0.05);
  EXPECT_EQ(store, shown) << "the store follows every update";
  // Rebuilt (or reopened), not updated since (frozen): the same picture, not the floor.
  SpectrumTrace again = traceOf(*h);
  again.keepPointsIn(store);
  EXPECT_EQ(std::vector<float>(again.points().begin(), again.points().end()), shown);
  // A new store starts from the floor and holds the trace's points from then on.
  std::vector<float> fresh;
  SpectrumTrace other = traceOf(*h);
  other.keepPointsIn(fresh);
  EXPECT_EQ(fresh, std::vector<float>(SpectrumTrace::pointCount, levelFloor));
}

TEST(SpectrumTrace, LessThanOneFrameOfHistoryStaysFlatOnTheFloor) {
  auto h = historyAt(48000.0);
  writeSine(*h, 1000.0, 1.0, 2047);
  SpectrumTrace trace = traceOf(*h);
  trace.update(1.0 / 60.0);
  EXPECT_EQ(trace.analyses(), 0U);
  for (float p : trace.points()) EXPECT_EQ(p, levelFloor);
  EXPECT_FALSE(trace.animating()) << "nothing new and nothing above the floor";
}

TEST(SpectrumTrace, WarmUpReplaysHalfASecondOnceThenOneAnalysisPerNewBlock) {
  // A hop is a sixtieth of a second and warmUp counts the whole hops back, at most 30 here. At 96
  // kHz 47104 / 1600 = 29.4 gives 29. The checks add one for the newest frame.
  struct Case {
    double rate;
    size_t written;
    uint64_t warmUp;
  } cases[] = {
      {48000.0, 60000, 30},       // hop 800, back 24000
      {96000.0, 60000, 29},       // hop 1600, back 47104 rounded down to 46400
      {44100.0, 60000, 30},       // hop 735, back 22050
      {48000.0, 2048 + 4000, 5},  // less history: offsets 800 ... 4000
      {48000.0, 2048 + 799, 0},   // not even one hop back
  };
  for (const Case& c : cases) {
    auto h = historyAt(c.rate);
    writeSine(*h, 440.0, 0.5, c.written);
    SpectrumTrace trace = traceOf(*h);
    trace.update(1.0 / 60.0);
    EXPECT_EQ(trace.analyses(), c.warmUp + 1) << c.rate << " Hz, " << c.written << " samples";
    trace.update(1.0 / 60.0);
    EXPECT_EQ(trace.analyses(), c.warmUp + 1) << "no new samples: no analysis";
    writeSine(*h, 440.0, 0.5, 4000, c.written);
    EXPECT_EQ(test::allocationsDuring([&] { trace.update(1.0 / 60.0); }), 0U)
        << "an update allocates nothing";
    EXPECT_EQ(trace.analyses(), c.warmUp + 2) << "one analysis however many samples arrived";
  }
}

TEST(SpectrumTrace, LevelsThatAreNotFiniteCountAsTheFloor) {
  struct Case {
    float sample;
    uint32_t count;
  } cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 1},
      {std::numeric_limits<float>::infinity(), 1},
      {3e38F, 256},  // finite, but the butterflies' sums overflow to Inf
  };
  for (const Case& c : cases) {
    auto h = historyAt(48000.0);
    writeSine(*h, 1000.0, 0.5, 4096);
    // With only 100 samples after them, the bad values lie inside the newest 2048, and since each
    // bin sums the whole frame a single NaN reaches them all.
    writeValue(*h, c.sample, c.count);
    writeSine(*h, 1000.0, 0.5, 100);
    SpectrumTrace trace = traceOf(*h);
    trace.update(1.0 / 60.0);
    EXPECT_EQ(trace.spectrum()[0], -120.0F) << c.sample;
    for (float s : trace.spectrum()) ASSERT_TRUE(std::isfinite(s)) << c.sample;
    for (float p : trace.points()) ASSERT_TRUE(std::isfinite(p)) << c.sample;
    if (c.count > 1) continue;  // the finite bins around such a burst read far above 0 dB
    // 150 updates are 2.5 s, or 90 dB of fall, more than the 84 from full scale to the floor.
    for (int i = 0; i < 150; ++i) trace.update(1.0 / 60.0);
    EXPECT_FALSE(trace.animating()) << c.sample << ": every point fell back to the floor";
  }
}

TEST(SpectrumTrace, AnyRateTheHostMayGiveMapsToFinitePoints) {
  // At 1 Hz the bins end at 0.5 Hz, far below the first point at 20 Hz; at 1e300 all points lie
  // inside bin 0.
  for (double rate : {1.0, 1000.0, 8000.0, 768000.0, 1e9, 1e300}) {
    auto h = historyAt(rate);
    writeSine(*h, 300.0, 0.5, 60000);
    SpectrumTrace trace = traceOf(*h);
    trace.update(1.0 / 60.0);
    for (float p : trace.points()) ASSERT_TRUE(std::isfinite(p) && p >= -120.0F && p < 10.0F) << rate;
  }
}

TEST(SpectrumAxes, EndsPinnedAndNeverNaN) {
  const Rect r{24, 90, 832, 286};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The axis is logarithmic over three decades, so 200 Hz lies a third of the way along. NaN goes
  // to the left edge like zero and negative values.
  struct X {
    double hertz;
    float x;
  } xs[] = {{20.0, 24.0F},
            {20000.0, 856.0F},
            {10.0, 24.0F},
            {40000.0, 856.0F},
            {200.0, 24.0F + 832.0F / 3.0F},
            {0.0, 24.0F},
            {-5.0, 24.0F},
            {nan, 24.0F},
            {std::numeric_limits<double>::infinity(), 856.0F}};
  for (const X& c : xs) EXPECT_NEAR(xOfFrequency(r, c.hertz), c.x, 1e-3) << c.hertz;
  struct F {
    Rect r;
    float x;
    double hertz;
  } fs[] = {{r, 24.0F, 20.0},
            {r, 856.0F, 20000.0},
            {r, -100.0F, 20.0},
            {r, 2000.0F, 20000.0},
            {r, nan, 20.0},
            {{24, 90, 0, 286}, 24.0F, 20.0},
            {{24, 90, 0, 286}, 30.0F, 20.0}};
  // The tolerance is relative, as the results span a factor of 1000. A rectangle of width 0 has no
  // position to divide out and gives 20 Hz.
  for (const F& c : fs)
    EXPECT_NEAR(frequencyAtX(c.r, c.x), c.hertz, 1e-9 * c.hertz) << c.x << " on w " << c.r.w;
  // The bottom edge is 90 + 286 = 376 for -84 dB, so -42 falls halfway, at 233; NaN goes to the
  // bottom.
  struct Y {
    float level;
    float y;
  } ys[] = {{0.0F, 90.0F}, {-84.0F, 376.0F},  {-42.0F, 233.0F},
            {6.0F, 90.0F}, {-120.0F, 376.0F}, {nan, 376.0F}};
  for (const Y& c : ys) EXPECT_NEAR(yOfLevel(r, c.level), c.y, 1e-3) << c.level;
}

}  // namespace
}  // namespace kit::ui
