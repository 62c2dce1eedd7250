#include "product/dsp/Biquad.h"
#include "product/dsp/HalfbandStage.h"
#include "product/dsp/HarmonicGenerator.h"
#include "product/dsp/Oversampler.h"
#include "product/dsp/EngineDesign.h"
#include "product/dsp/Smoother.h"
#include "product/dsp/Tanh.h"

#include "tests/dsp/EngineHarness.h"
#include "tests/dsp/FlushToZero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace qor;
using Biquad = sse::Biquad<float>;
using Oversampler = sse::Oversampler<float>;
using HarmonicGenerator = sse::HarmonicGenerator<float>;
using sse::Smoother;
using sse::tanhUpTo3;

namespace {

// Magnitude of a section's transfer function at hz, from its stored float coefficients.
double magnitude(const BiquadDesign& s, double hz, double fs) {
  const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / fs);
  const std::complex<double> num = double(s.b0) + double(s.b1) * z + double(s.b2) * z * z;
  const std::complex<double> den = 1.0 + double(s.a1) * z + double(s.a2) * z * z;
  return std::abs(num / den);
}

}  // namespace

TEST(Biquad, ButterworthSectionsHaveMinus3dBAtCornerAndRunInTransposedDirectFormII) {
  const BiquadDesign lp = BiquadDesign::lowPass(1000.0, 48000.0);
  const BiquadDesign hp = BiquadDesign::highPass(1000.0, 48000.0);
  EXPECT_NEAR(dsptest::dB(magnitude(lp, 1000.0, 48000.0)), -3.0103, 1e-3);
  EXPECT_NEAR(dsptest::dB(magnitude(hp, 1000.0, 48000.0)), -3.0103, 1e-3);
  // Float coefficients leave the DC gain a few millionths off 1.
  EXPECT_NEAR(magnitude(lp, 0.0, 48000.0), 1.0, 1e-5);
  EXPECT_NEAR(magnitude(hp, 24000.0, 48000.0), 1.0, 1e-5);
  EXPECT_NEAR(dsptest::dB(magnitude(lp, 2000.0, 48000.0)), -12.3, 0.1);  // 12 dB per octave

  // Coefficients are designed in double and stored rounded to float.
  const double w = 2.0 * std::numbers::pi * 1000.0 / 48000.0;
  const double n = 1.0 + std::sin(w) / std::sqrt(2.0);
  EXPECT_EQ(lp.a1, static_cast<float>(-2.0 * std::cos(w) / n));
  EXPECT_EQ(hp.b1, static_cast<float>(-(1.0 + std::cos(w)) / n));

  // The state update order, checked on two samples in float arithmetic.
  Biquad s;
  s.b0 = 0.5f;
  s.b1 = 0.25f;
  s.b2 = 0.125f;
  s.a1 = -0.75f;
  s.a2 = 0.375f;
  const float y0 = s.step(1.0f);
  EXPECT_EQ(y0, 0.5f);
  EXPECT_EQ(s.z1, 0.25f - (-0.75f * 0.5f) + 0.0f);
  EXPECT_EQ(s.z2, 0.125f - 0.375f * 0.5f);
  EXPECT_EQ(s.step(0.0f), 0.25f + 0.375f);

  // A default section passes through; a redesign keeps the state.
  Biquad pass;
  EXPECT_EQ(pass.step(0.3f), 0.3f);
  const float kept = s.z1;
  s.set(lp);
  EXPECT_EQ(s.z1, kept);

  // Each lane of a vector of sections runs on its own, with the bits of one section.
  sse::Biquad<sse::F4> lanes;
  lanes.setLane(0, lp);
  lanes.setLane(1, hp);
  lanes.setLane(3, lp);
  Biquad low, high;
  low.set(lp);
  high.set(hp);
  for (float x : {1.0f, -0.5f, 0.25f, 0.0f, 0.0f}) {
    const sse::F4 y = lanes.step(sse::F4{x, x, x, x});
    EXPECT_EQ(y[0], low.step(x));
    EXPECT_EQ(y[1], high.step(x));
    EXPECT_EQ(y[2], x);
    EXPECT_EQ(y[3], y[0]);
  }
}

TEST(Smoother, GlidesWith20msCoefficientAndSnapsWithinOneTenThousandth) {
  Smoother s;
  s.coefficient = smootherCoefficient(20.0, 48000.0);
  EXPECT_EQ(s.coefficient, static_cast<float>(1.0 - std::exp(-1000.0 / (48000.0 * 20.0))));
  s.snap(0.0f);
  s.target = 1.0f;
  float expected = 0.0f;
  int steps = 0;
  while (s.current != 1.0f) {
    expected += (1.0f - expected) * s.coefficient;
    if (std::fabs(1.0f - expected) < 0.0001f) expected = 1.0f;
    ASSERT_EQ(s.step(), expected);
    ++steps;
  }
  // 20 ms time constant: ln(1e4) = 9.2 constants to get within 0.0001.
  EXPECT_NEAR(steps, 9.21 * 960, 30);

  // At high rates a step near 1 rounds away before the value is within 0.0001; the
  // glide still lands on its target, in about the same time.
  for (double fs : {96000.0, 176400.0, 192000.0, 384000.0, 768000.0, 1536000.0}) {
    for (float from : {0.0f, 0.5f}) {
      Smoother g;
      g.coefficient = smootherCoefficient(20.0, fs);
      g.snap(from);
      g.target = 1.0f;
      long n = 0;
      while (g.current != 1.0f && n < static_cast<long>(fs)) (void)g.step(), ++n;
      EXPECT_EQ(g.current, 1.0f) << fs;
      EXPECT_LT(static_cast<double>(n), 0.2 * fs) << fs;  // within 200 ms
    }
  }
}

TEST(Halfband, KaiserDesignIsSymmetricNormalisedWithExactZerosAtEvenDistances) {
  auto check = [](const auto& coefficients, double centreTap) {
    const std::size_t n = coefficients.size();
    const std::size_t c = (n - 1) / 2;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += coefficients[i];
      EXPECT_EQ(coefficients[i], coefficients[n - 1 - i]) << i;
      const long d = static_cast<long>(i) - static_cast<long>(c);
      if (d != 0 && d % 2 == 0)
        EXPECT_EQ(coefficients[i], 0.0) << i;
      else
        EXPECT_NE(coefficients[i], 0.0) << i;
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_NEAR(coefficients[c], centreTap, 5e-8);
  };
  auto taps = [](std::size_t n) {
    std::vector<double> c(n);
    designHalfband(c.data(), n);
    return c;
  };
  check(taps(65), 0.5000086);
  check(taps(17), 0.4999355);
}

// The block FIR forms eight sums side by side (two per vector where they fit) and the
// rest one by one: every sum is the plain sum over its taps in their order, whichever
// way it was formed, on both sample types (one channel, two channels in lanes), with
// taps on both sequences.
TEST(Halfband, BlockSumsAreThePlainSumsInTapOrderForAnyLength) {
  double c[17];
  designHalfband(c, 17);
  std::vector<double> seq[2] = {std::vector<double>(64), std::vector<double>(64)};
  std::vector<sse::D2> pairs[2] = {std::vector<sse::D2>(64), std::vector<sse::D2>(64)};
  for (std::size_t s = 0; s < 2; ++s)
    for (std::size_t i = 0; i < 64; ++i) {
      seq[s][i] = std::sin(0.7 * static_cast<double>(i) + 2.0 * s) * (i % 3 == 0 ? 1e-3 : 1.0);
      pairs[s][i] = sse::D2{seq[s][i], -seq[s][i] * 0.5};
    }
  static constexpr sse::TapPlan<3> plan{{{0, 0}, {1, 3}, {0, 11}}};
  const double taps[3] = {c[1], c[8], c[15]};
  for (std::uint32_t n : {1u, 3u, 4u, 5u, 9u, 17u, 40u}) {
    const double* const base[2] = {seq[0].data() + 20, seq[1].data() + 20};
    const sse::D2* const pairBase[2] = {pairs[0].data() + 20, pairs[1].data() + 20};
    std::vector<double> got(n, -1.0), gotPairs(2 * n, -1.0);
    // A sum comes as one W, or as the sums of p and p + 1 in one vector.
    sse::HalfbandFir<double, plan>::run(taps, base, n, [&](std::uint32_t p, auto sum) {
      for (std::size_t k = 0; k < sizeof(sum) / sizeof(double); ++k)
        got.at(p + k) = reinterpret_cast<double*>(&sum)[k];
    });
    sse::HalfbandFir<sse::D2, plan>::run(taps, pairBase, n, [&](std::uint32_t p, auto sum) {
      for (std::size_t k = 0; k < sizeof(sum) / sizeof(double); ++k)
        gotPairs.at(2 * p + k) = reinterpret_cast<double*>(&sum)[k];
    });
    for (std::uint32_t p = 0; p < n; ++p) {
      double plain = 0.0, plainRight = 0.0;
      for (int t = 0; t < 3; ++t) {
        plain += taps[t] * *(base[plan.at[t].from] + p - plan.at[t].lag);
        plainRight += taps[t] * (*(pairBase[plan.at[t].from] + p - plan.at[t].lag))[1];
      }
      EXPECT_EQ(got[p], plain) << n << " " << p;
      EXPECT_EQ(gotPairs[2 * p], plain) << n << " " << p;
      EXPECT_EQ(gotPairs[2 * p + 1], plainRight) << n << " " << p;
    }
  }
}

TEST(Oversampler, ImpulseComesOut36SamplesLateSymmetricPeak0968SummingToOne) {
  Oversampler os;
  // In blocks of 1, 7 and 92 samples, with the generator replaced by identity.
  std::vector<float> in(100), out(100);
  in[0] = 1.0f;
  for (std::size_t start = 0, n = 1; start < out.size(); start += n, n = start == 1 ? 7 : 92)
    os.process(in.data() + start, out.data() + start, static_cast<std::uint32_t>(n),
               [](float*, std::uint32_t) {});
  std::size_t peakAt = 0;
  double sum = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    sum += static_cast<double>(out[i]);
    if (std::fabs(out[i]) > std::fabs(out[peakAt])) peakAt = i;
  }
  EXPECT_EQ(peakAt, 36u);
  EXPECT_NEAR(out[36], 0.968, 5e-4);
  EXPECT_NEAR(sum, 1.0, 1e-5);
  for (std::size_t d = 1; d <= 36; ++d) EXPECT_NEAR(out[36 - d], out[36 + d], 1e-7) << d;
  for (std::size_t i = 73; i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f);
}

TEST(HarmonicGenerator, TimeConstantsFollowTheGeneratorRate) {
  for (double fg : {44100.0, 4 * 48000.0, 768000.0 * 4}) {
    HarmonicGenerator g;
    g.prepare(GeneratorTimes::at(fg));
    EXPECT_EQ(g.peakDecay, static_cast<float>(std::exp(-1000.0 / (fg * 10.0))));
    EXPECT_EQ(g.dcCoef, static_cast<float>(std::exp(-2.0 * std::numbers::pi * 5.0 / fg)));
  }
  EXPECT_EQ(HarmonicGenerator::kTanh3, std::tanh(3.0f));
}

TEST(HarmonicGenerator, ShapesLevelIndependentlyWithRectifierAndSaturationResidue) {
  // Silence shapes to the level floor's offset -0.01 * 0.6366 * (1 - character); a
  // generator at rest holds it as the DC blocker's previous input, so silence gives
  // exact zeros.
  HarmonicGenerator g;
  g.prepare(GeneratorTimes::at(48000.0));
  g.character = 0.2f;
  EXPECT_FLOAT_EQ(g.step(0.0f), -0.006366f * 0.8f);
  g.rest(0.2f);
  EXPECT_FLOAT_EQ(g.prevShaped, -0.006366f * 0.8f);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(g.step(0.0f), 0.0f) << i;

  // One sample of a full-scale peak: u = 1, even = 1 - 0.6366, odd = 2 (1 - 1) = 0.
  for (float character : {0.0f, 0.5f, 1.0f}) {
    HarmonicGenerator h;
    h.prepare(GeneratorTimes::at(48000.0));
    h.character = character;
    const float out = h.step(0.8f);
    const float even = 1.0f - 0.6366f;
    const float odd = 2.0f * (std::tanh(3.0f) / std::tanh(3.0f) - 1.0f);
    EXPECT_FLOAT_EQ(out, 0.8f * (even + character * (odd - even))) << character;
    EXPECT_EQ(h.peak, 0.8f);
  }
}

TEST(HarmonicGenerator, FastTanhStaysWithinOneMillionthOfFullScaleOfTheExactFormula) {
  double worst = 0.0;
  for (int i = -300000; i <= 300000; ++i) {
    const float x = static_cast<float>(i) * 1e-5f;
    worst = std::max(worst, std::fabs(static_cast<double>(tanhUpTo3(x)) - std::tanh(static_cast<double>(x))));
  }
  EXPECT_LT(worst, 1.2e-7);  // about one unit in the last place near 1
  EXPECT_EQ(tanhUpTo3(0.0f), 0.0f);
  EXPECT_EQ(tanhUpTo3(-1.5f), -tanhUpTo3(1.5f));

  // The generator against the same steps with the library's tanh, on a full-scale bass.
  HarmonicGenerator fast;
  fast.prepare(GeneratorTimes::at(48000.0));
  fast.character = 1.0f;
  float peak = 0.0f, prevShaped = 0.0f, prevOut = 0.0f;
  const dsptest::Stereo in = dsptest::bassRich(48000.0, 48000);
  double err = 0.0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const float x = in.left[i] / 1.3f;
    peak = std::max(peak * fast.peakDecay, std::fabs(x));
    const float m = std::max(0.01f, peak);
    const float u = x / m;
    const float even = std::fabs(u) - 0.6366f;
    const float odd = 2.0f * (std::tanh(3.0f * u) / std::tanh(3.0f) - u);
    const float shaped = m * (even + 1.0f * (odd - even));
    const float out = shaped - prevShaped + fast.dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    err = std::max(err, std::fabs(static_cast<double>(fast.step(x)) - static_cast<double>(out)));
  }
  EXPECT_LT(err, 1e-6);
}

// The Linkwitz-Riley band sum is an all-pass only as far as the coefficients allow: at
// high rates a low crossover's sections have poles so close to 1 that float rounding
// shifts their gain, so above kFloatSectionsMaxRate the engine keeps them in double.
// Prints the worst deviation from 0 dB (20 Hz .. min(20 kHz, 0.45 fs)) of the float and
// the double design per rate and Frequency, and holds the one the engine uses at every
// rate it takes.
TEST(Biquad, BandSumErrorPerRate) {
  auto response = [](const auto& s, double hz, double fs) {
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / fs);
    return (double(s.b0) + double(s.b1) * z + double(s.b2) * z * z) /
           (1.0 + double(s.a1) * z + double(s.a2) * z * z);
  };
  auto worstOf = [&](const auto& lp, const auto& hp, double fs) {
    double worst = 0.0;
    for (double hz = 20.0; hz <= std::min(20000.0, 0.45 * fs); hz *= 1.01) {
      const auto l = response(lp, hz, fs), h = response(hp, hz, fs);
      const double db = dsptest::dB(std::abs(l * l + h * h));
      if (std::fabs(db) > std::fabs(worst)) worst = db;
    }
    return worst;
  };
  for (double fs : {1000.0, 8000.0, 22050.0, 44100.0, 48000.0, 50000.0, 96000.0, 192000.0, 384000.0, 768000.0,
                    1536000.0}) {
    std::string line;
    for (double f : {40.0, 100.0, 200.0}) {
      const double fc = std::min(0.45 * fs, f);
      const BiquadDesign64 lp = BiquadDesign64::lowPass(fc, fs), hp = BiquadDesign64::highPass(fc, fs);
      const double single = worstOf(lp.rounded(), hp.rounded(), fs), wide = worstOf(lp, hp, fs);
      char text[64];
      std::snprintf(text, sizeof text, " %3.0f Hz %+.3f / %+.6f dB", f, single, wide);
      line += text;
      EXPECT_LT(std::fabs(fs <= kFloatSectionsMaxRate ? single : wide), 0.05) << fs << " " << f;
      EXPECT_LT(std::fabs(wide), 1e-4) << fs << " " << f;
    }
    std::printf("band sum error, float / double, at %6.0f Hz:%s\n", fs, line.c_str());
    RecordProperty("fs" + std::to_string(static_cast<int>(fs)), line);
  }
  // Between the Frequency steps too, where the float rounding lands worst.
  for (double fs : {44100.0, 48000.0, kFloatSectionsMaxRate}) {
    for (double f = 40.0; f <= 200.0; f += 0.1) {
      const BiquadDesign lp = BiquadDesign::lowPass(f, fs), hp = BiquadDesign::highPass(f, fs);
      ASSERT_LT(std::fabs(worstOf(lp, hp, fs)), 0.05) << fs << " " << f;
    }
  }
}
