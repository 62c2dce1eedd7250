// The Listen card's meters in the built Dunlo.clap, read back by pixels: the clip light
// that stays lit until clicked; and the phone readout's measure beside dunlo render's.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "product/Dunlo.h"
#include "product/DunloMeters.h"
#include "tests/editor/DunloModuleRig.h"
#include "tools/host/Events.h"
#include "tools/host/Playback.h"

namespace kit::editortest {
namespace {

std::vector<float> sine(double hz, double amplitude, std::size_t n, double fs = 48000.0) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / fs));
  return v;
}

TEST(DunloPhoneReadout, TheDifferenceInThePhoneBandOverTheLastThreeSeconds) {
  qor::PhoneWindow w;
  w.prepare(48000.0);
  EXPECT_EQ(qor::phoneReadoutText(w.inMeanSquare(), w.outMeanSquare()), "Phone --") << "nothing yet";

  // 1 kHz in, the same twice as loud out: +6.0 dB.
  const std::vector<float> in = sine(1000.0, 0.25, 48000 * 2), out = sine(1000.0, 0.5, 48000 * 2);
  w.add(in.data(), out.data(), in.size());
  EXPECT_EQ(qor::phoneReadoutText(w.inMeanSquare(), w.outMeanSquare()), "Phone +6.0 dB");

  // 50 Hz alone in (below the band) and the same with its 150 Hz and 250 Hz harmonics
  // out: far louder on a phone. After 4 s the 1 kHz seconds have left the window.
  std::vector<float> low = sine(50.0, 0.5, 48000 * 4), added = low;
  const std::vector<float> h3 = sine(150.0, 0.1, low.size()), h5 = sine(250.0, 0.1, low.size());
  for (std::size_t i = 0; i < low.size(); ++i) added[i] += h3[i] + h5[i];
  w.add(low.data(), added.data(), low.size());
  const double lifted = 10.0 * std::log10(w.outMeanSquare() / w.inMeanSquare());
  EXPECT_GT(lifted, 12.0);
  char expected[32];
  std::snprintf(expected, sizeof expected, "Phone %+.1f dB", lifted);
  EXPECT_EQ(qor::phoneReadoutText(w.inMeanSquare(), w.outMeanSquare()), expected);

  // Silence in for 3 s: "--" again, whatever comes out.
  const std::vector<float> quiet(48000 * 4, 0.0f), hum = sine(300.0, 0.1, quiet.size());
  w.add(quiet.data(), hum.data(), quiet.size());
  EXPECT_EQ(qor::phoneReadoutText(w.inMeanSquare(), w.outMeanSquare()), "Phone --");
}

using DunloMeters = DunloModule;

// Output +12 dB on a 0.5 sine clips the output but not the input: the output's light
// lights and stays lit after the audio stops, until a click on the meters clears it.
TEST_F(DunloMeters, TheClipLightStaysLitUntilClicked) {
  host::InputEvents in;
  host::OutputEvents out;
  in.paramValue(0, qor::output, 12.0);
  instance->flush(in, out);
  ASSERT_TRUE(instance->activate(48000.0, 1, host::Playback::blockFrames));
  // The lights sit 6 px inside the card's right edge, 9 and 25 px below the meters' top.
  const int lightX = 640 + 216 - 6, inY = 506 + 9, outY = 506 + 25;
  const host::Pixel unlit = parent->pixel(lightX, outY);
  {
    host::Playback audio(instance->plugin(), 48000.0);
    audio.amplitude = 0.5F;
    audio.hertz = 1000.0;
    audio.start();
    session->run(400);
    audio.stop();
  }
  session->run(2500);  // the bars fall, the light stays
  const host::Pixel lit = parent->pixel(lightX, outY);
  EXPECT_GT(lit.r, unlit.r + 100) << "the output clipped";
  EXPECT_EQ(parent->pixel(lightX, inY), unlit) << "the input did not";
  input->click(700, 520);
  session->run(200);
  EXPECT_EQ(parent->pixel(lightX, outY), unlit) << "cleared by the click";
}

}  // namespace
}  // namespace kit::editortest
