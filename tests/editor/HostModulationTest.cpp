// The host's modulation in the editor of the built Dunlo.clap: modulation events sent
// with the audio on another thread show as the Amount knob's live arc and as a second,
// thin Frequency line, read back in pixels, and both go once the offsets return to 0,
// also when nothing else asks the editor for a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "kit/ui/widgets/Knob.h"
#include "kit/ui/stage/SpectrumAxes.h"
#include "product/Dunlo.h"
#include "tests/editor/DunloModuleRig.h"
#include "tools/host/Events.h"
#include "tools/host/Playback.h"

namespace kit::editortest {
namespace {

using HostModulationEditor = DunloModule;

int sum(host::Pixel p) { return int(p.r) + int(p.g) + int(p.b); }

TEST_F(HostModulationEditor, TheKnobsLiveArcAndASecondFrequencyLineShowOnlyWhileModulated) {
  ASSERT_TRUE(instance->activate(48000.0, 1, host::Playback::blockFrames));
  host::Playback audio(instance->plugin(), 48000.0);
  audio.amplitude = 0.0F;  // silence: once the audio stops, the traces have nothing to fall from
  audio.start();
  session->run(300);

  // The Amount knob's dial at 880 x 600, and where its live arcs run.
  const float cx = 24 + 36, cy = 485 + 24;
  const ui::KnobGeometry g = ui::knobGeometry(ui::KnobStyle::compact);
  const float inner = g.ringRadius - g.ringWidth / 2 - 2.75F;
  const auto knobPixel = [&](double n, float radius) {
    const float a = ui::knobAngle(n);
    return parent->pixel(int(std::floor(cx + std::cos(a) * radius)),
                         int(std::floor(cy + std::sin(a) * radius)));
  };
  // Amount 50 % + 30 plays at 80 %; Frequency 100 Hz + 60 at 160 Hz.
  const ui::Rect stage{24, 90, 832, 286};
  const int modulatedLineX = int(std::lround(ui::xOfFrequency(stage, 160.0)));
  const auto linePixel = [&] { return parent->pixel(modulatedLineX, 200); };
  const host::Pixel arcBefore = knobPixel(0.65, inner), dotBefore = knobPixel(0.8, g.ringRadius);
  const host::Pixel lineBefore = linePixel();

  audio.modulate(qor::amount, 30.0);
  audio.modulate(qor::frequency, 60.0);
  session->run(300);
  EXPECT_GT(sum(knobPixel(0.65, inner)), sum(arcBefore) + 150) << "the live arc from 50 % to 80 %";
  EXPECT_EQ(knobPixel(0.8, g.ringRadius), (host::Pixel{236, 231, 225})) << "the live value's dot at 80 %";
  EXPECT_GT(sum(linePixel()), sum(lineBefore) + 60) << "the thin line at 160 Hz";
  EXPECT_DOUBLE_EQ(value(qor::amount), 50.0) << "the value itself stays";
  EXPECT_DOUBLE_EQ(value(qor::frequency), 100.0);

  // The audio stops with the offsets held and the stage settles; then the host ends the
  // modulation through the params flush, as a host does while the transport is stopped.
  // No value changes and nothing else animates: the editor must still draw once more.
  audio.stop();
  session->run(2500);  // past the Short trails' 1.6 s linger
  EXPECT_GT(sum(knobPixel(0.65, inner)), sum(arcBefore) + 150) << "the offsets hold without audio";
  std::thread([&] {
    host::InputEvents in;
    host::OutputEvents out;
    in.paramMod(0, qor::amount, 0.0);
    in.paramMod(0, qor::frequency, 0.0);
    const auto* params = static_cast<const clap_plugin_params*>(
        instance->plugin()->get_extension(instance->plugin(), CLAP_EXT_PARAMS));
    params->flush(instance->plugin(), in.list(), out.list());
  }).join();
  session->run(500);
  EXPECT_EQ(knobPixel(0.65, inner), arcBefore) << "no arc left behind";
  EXPECT_EQ(knobPixel(0.8, g.ringRadius), dotBefore);
  EXPECT_EQ(linePixel(), lineBefore) << "no second line left behind";
}

// Output takes the host's modulation too: +6 dB from 0 dB shows its live arc and dot at
// (6 + 24) / 36 of the ring, and the level in goes up by the same.
TEST_F(HostModulationEditor, OutputShowsItsLiveArc) {
  ASSERT_TRUE(instance->activate(48000.0, 1, host::Playback::blockFrames));
  host::Playback audio(instance->plugin(), 48000.0);
  audio.amplitude = 0.0F;
  audio.start();
  session->run(300);
  const float cx = 532 + 38, cy = 485 + 24;
  const ui::KnobGeometry g = ui::knobGeometry(ui::KnobStyle::compact);
  const auto knobPixel = [&](double n, float radius) {
    const float a = ui::knobAngle(n);
    return parent->pixel(int(std::floor(cx + std::cos(a) * radius)),
                         int(std::floor(cy + std::sin(a) * radius)));
  };
  const float inner = g.ringRadius - g.ringWidth / 2 - 2.75F;
  const host::Pixel arcBefore = knobPixel(0.75, inner);
  audio.modulate(qor::output, 6.0);
  session->run(300);
  EXPECT_GT(sum(knobPixel(0.75, inner)), sum(arcBefore) + 150) << "the live arc from 0 dB to +6 dB";
  EXPECT_EQ(knobPixel(30.0 / 36.0, g.ringRadius), (host::Pixel{236, 231, 225})) << "the dot at +6 dB";
  EXPECT_DOUBLE_EQ(value(qor::output), 0.0) << "the value itself stays";
  audio.stop();
}

}  // namespace
}  // namespace kit::editortest
