// The product's Spectrum card in a real editor: Dunlo.clap loaded through clap_entry (and,
// where a test reads the editor's own state, the same product in process), embedded in
// a real X11 parent, driven by XTest, with audio processed on another thread: the
// Frequency line, the stage buttons, Freeze, and when the editor stops drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/ui/stage/SpectrumAxes.h"
#include "kit/ui/stage/SpectrumTrace.h"
#include "kit/ui/stage/Stage.h"
#include "kit/ui/view/View.h"
#include "kit/ui/window/Window.h"
#include "product/Dunlo.h"
#include "tests/editor/EditorRig.h"
#include "tools/host/Events.h"
#include "tools/host/Module.h"
#include "tools/host/Playback.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Streams.h"

namespace kit::editortest {
namespace {

constexpr ui::Rect stage{24, 90, 832, 286};  // at 880 x 600
constexpr uint32_t blockFrames = host::Playback::blockFrames;

// The editor of an active Dunlo in an 880 x 600 host window: loaded from Dunlo.clap, or
// built in process where a test reads the editor's own state.
class StageEditor : public ::testing::Test {
protected:
  void open(bool inProcess = false) {
    std::string error;
    if (inProcess) {
      qor::installEditor();  // as the library's entry does
      dunlo = new qor::Dunlo(host.clapHost());
      plugin = dunlo->clapPlugin();
      plugin->init(plugin);
    } else {
      module = host::Module::load(KIT_DUNLO_CLAP, error);
      ASSERT_TRUE(module) << error;
      instance = host::PluginInstance::create(*module, host.clapHost(), error);
      ASSERT_TRUE(instance) << error;
      plugin = instance->plugin();
    }
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, blockFrames));
    parent = host::ParentWindow::open(880, 600);
    ASSERT_TRUE(parent);
    session = std::make_unique<host::EditorSession>(host, plugin);
    followParent(*session, parent);
    input = std::make_unique<host::SyntheticInput>(*parent);
    ASSERT_TRUE(session->open(parent->handle()));
    pinGlDriverLibraries();
    parent->takeFocus();
    playback = std::make_unique<host::Playback>(plugin, 48000.0);
    session->run(300);
  }
  void TearDown() override {
    playback.reset();
    session.reset();
    if (plugin) plugin->deactivate(plugin);
    instance.reset();
    if (dunlo) plugin->destroy(plugin);
    EXPECT_EQ(host::ParentWindow::unexpectedXErrors(), 0) << "an X error escaped the editor";
  }

  double frequency() {
    double v = 0.0;
    const auto* params =
        static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    params->get_value(plugin, qor::frequency, &v);
    return v;
  }
  // Gesture begins, values and ends the plug-in sent the host since the last call.
  std::vector<int> events() {
    host::InputEvents in;
    host::OutputEvents out;
    const auto* params =
        static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    params->flush(plugin, in.list(), out.list());
    std::vector<int> counts(3, 0);
    for (size_t i = 0; i < out.size(); ++i) {
      const uint16_t type = out.header(i).type;
      counts[0] += type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
      counts[1] += type == CLAP_EVENT_PARAM_VALUE;
      counts[2] += type == CLAP_EVENT_PARAM_GESTURE_END;
    }
    return counts;
  }
  std::string savedState() {
    const auto* state = static_cast<const clap_plugin_state*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
    host::OutputStream out;
    return state->save(plugin, out.stream()) ? out.data() : std::string();
  }
  // A column of pixels down the stage every 16 px across it: enough to see the curves.
  std::vector<host::Pixel> stagePixels() {
    std::vector<host::Pixel> pixels;
    for (int x = 40; x < 840; x += 16)
      for (int y = 100; y < 370; y += 6) pixels.push_back(parent->pixel(x, y));
    return pixels;
  }
  ui::Stage& stageOf() {
    for (auto& w : windowOf(*dunlo).view().children)
      if (auto* s = dynamic_cast<ui::Stage*>(w.get())) return *s;
    throw std::runtime_error("no stage");
  }
  // Frames the editor draws in that many milliseconds of the host's loop.
  uint32_t framesDrawnIn(int ms) {
    const uint32_t before = windowOf(*dunlo).frameCount();
    session->run(ms);
    return windowOf(*dunlo).frameCount() - before;
  }

  host::Host host;
  std::unique_ptr<host::Module> module;
  std::unique_ptr<host::PluginInstance> instance;
  qor::Dunlo* dunlo = nullptr;  // in process only; owned through its CLAP record
  const clap_plugin* plugin = nullptr;
  std::unique_ptr<host::ParentWindow> parent;
  std::unique_ptr<host::EditorSession> session;
  std::unique_ptr<host::SyntheticInput> input;
  std::unique_ptr<host::Playback> playback;
};

int xOf(double hertz) { return static_cast<int>(std::lround(ui::xOfFrequency(stage, hertz))); }

TEST_F(StageEditor, TheFrequencyLineDragsWithinItsStretchAndADoubleClickResetsIt) {
  KIT_NEED_DISPLAY();
  open();
  EXPECT_EQ(events(), (std::vector<int>{0, 0, 0}));
  input->move(xOf(100.0) + 3, 250);
  session->run(60);
  input->press();
  session->run(60);
  struct Step {
    int x, y;
    double hertz, tolerance;
  } steps[] = {
      {xOf(150.0), 250, 150.0, 1.0}, {xOf(70.0), 120, 70.0, 0.5},  // vertical motion does nothing
      {870, 250, 200.0, 0.0},                                      // past the right end, even past the stage
      {xOf(300.0), 250, 200.0, 0.0}, {2, 250, 40.0, 0.0},          // past the left end
      {xOf(120.0), 250, 120.0, 1.0},
  };
  for (const Step& s : steps) {
    input->move(s.x, s.y);
    session->run(60);
    EXPECT_NEAR(frequency(), s.hertz, s.tolerance) << "pointer at " << s.x;
  }
  input->release();
  session->run(60);
  const std::vector<int> drag = events();
  EXPECT_EQ(drag[0], 1);
  EXPECT_GE(drag[1], 6);
  EXPECT_EQ(drag[2], 1);

  // Shift does not make the line fine: it still follows the pointer.
  input->move(xOf(120.0), 250);
  session->run(60);
  input->holdKey("Shift_L", true);
  input->press();
  session->run(60);
  for (double hertz : {60.0, 180.0}) {
    input->move(xOf(hertz), 250);
    session->run(60);
    EXPECT_NEAR(frequency(), hertz, 1.5) << "Shift held";
  }
  input->release();
  input->holdKey("Shift_L", false);
  session->run(400);  // no double click with the next press
  events();

  // A double click on the line: Frequency back to 100 Hz, one gesture per press.
  input->click(xOf(180.0), 250);
  input->click(xOf(180.0), 250);
  session->run(100);
  EXPECT_DOUBLE_EQ(frequency(), 100.0);
  const std::vector<int> reset = events();
  EXPECT_EQ(reset[0], reset[2]) << "balanced";
  EXPECT_EQ(reset[0], 2) << "the first press's drag and the reset";

  // The wheel over the line steps it as a knob's wheel: 2 % of the range a notch (a
  // ratio of 5^0.02 on its 40 to 200 Hz), 0.4 % with Shift; one gesture a notch.
  input->move(xOf(100.0) + 2, 250);
  session->run(60);
  input->wheel(xOf(100.0) + 2, 250, 2);
  session->run(100);
  EXPECT_NEAR(frequency(), 100.0 * std::pow(5.0, 0.04), 1e-6);
  EXPECT_EQ(events(), (std::vector<int>{2, 2, 2}));
  input->holdKey("Shift_L", true);
  input->wheel(xOf(100.0) + 2, 250, -1);
  input->holdKey("Shift_L", false);
  session->run(100);
  EXPECT_NEAR(frequency(), 100.0 * std::pow(5.0, 0.036), 1e-6);
  EXPECT_EQ(events(), (std::vector<int>{1, 1, 1}));
  input->wheel(xOf(60.0), 250, 1);  // away from the line
  session->run(100);
  EXPECT_EQ(events(), (std::vector<int>{0, 0, 0}));
  const int lineX = xOf(frequency());
  input->click(lineX, 250);  // a double click: back to 100 Hz for the mark's check
  input->click(lineX, 250);
  session->run(400);
  EXPECT_DOUBLE_EQ(frequency(), 100.0);
  events();

  // The Phone mark cannot be dragged.
  input->move(xOf(200.0), 250);
  session->run(60);
  input->press();
  input->move(xOf(60.0), 250);
  session->run(60);
  input->release();
  session->run(60);
  EXPECT_DOUBLE_EQ(frequency(), 100.0);
  EXPECT_EQ(events(), (std::vector<int>{0, 0, 0}));
}

TEST_F(StageEditor, StageButtonsStepTheLooksWithoutParameterEvents) {
  KIT_NEED_DISPLAY();
  open();
  const int cy = 96 + 11;
  const std::string fresh = savedState();
  EXPECT_EQ(fresh.find("ui.glow"), std::string::npos) << "Soft and Short are not written";
  input->click(780 + 11, cy);  // Glow: Soft -> Bright
  session->run(60);
  std::string text = savedState();
  EXPECT_NE(text.find("ui.glow=1\n"), std::string::npos) << text;
  input->click(804 + 11, cy);  // Trails: Short -> Long
  session->run(60);
  input->click(804 + 11, cy);  // -> Off, as the second press of a double click
  session->run(60);
  text = savedState();
  EXPECT_NE(text.find("ui.trails=0\n"), std::string::npos) << text;
  EXPECT_EQ(events(), (std::vector<int>{0, 0, 0}));
  // The hovered button's face lights up (the tooltip sits left of the buttons).
  input->move(828 + 11, cy);
  session->run(100);
  EXPECT_EQ(parent->pixel(828 + 2, 96 + 2), (host::Pixel{52, 48, 44}));
  EXPECT_EQ(parent->pixel(780 + 2, 96 + 2), (host::Pixel{5, 5, 5}));
  EXPECT_NE(parent->pixel(780 - 10, cy), parent->pixel(780 - 10, 150)) << "tooltip box";
}

TEST_F(StageEditor, FreezeHoldsThePictureWhileTheAudioChanges) {
  KIT_NEED_DISPLAY();
  open();
  playback->start();
  session->run(600);
  input->click(828 + 11, 96 + 11);  // Freeze
  session->run(200);
  input->move(600, 500);  // away from the buttons: no tooltip over the stage
  session->run(100);
  const std::vector<host::Pixel> frozen = stagePixels();
  playback->hertz = 1000.0;
  playback->amplitude = 0.9F;
  session->run(600);
  EXPECT_EQ(stagePixels(), frozen) << "the picture holds while the sound goes on";
  input->click(828 + 11, 96 + 11);  // and on again
  session->run(100);
  input->move(600, 500);
  session->run(600);
  EXPECT_NE(stagePixels(), frozen) << "unfrozen, the newest audio shows";
}

// The frozen picture as a count of lit pixels (the curves; the grid and the background
// are far darker).
int litPixels(const std::vector<host::Pixel>& pixels) {
  int n = 0;
  for (const host::Pixel& p : pixels) n += p.r + p.g + p.b > 150;
  return n;
}

TEST_F(StageEditor, AFrozenPictureSurvivesAResizeAndAReopen) {
  KIT_NEED_DISPLAY();
  open();
  playback->start();
  session->run(600);
  input->click(828 + 11, 96 + 11);  // Freeze
  session->run(200);
  input->move(600, 500);
  session->run(100);
  const int frozen = litPixels(stagePixels());
  ASSERT_GT(frozen, 40) << "the curves of the tone";
  playback->stop();  // and the sound gone: nothing new could paint it again

  parent->resize(1000, 640);
  ASSERT_TRUE(session->gui()->set_size(plugin, 1000, 640));
  session->run(300);
  EXPECT_GT(litPixels(stagePixels()), frozen / 2) << "rebuilt at a new size";
  parent->resize(880, 600);
  ASSERT_TRUE(session->gui()->set_size(plugin, 880, 600));
  session->run(300);

  session->close();
  ASSERT_TRUE(session->open(parent->handle()));
  session->run(400);
  const int reopened = litPixels(stagePixels());
  EXPECT_GT(reopened, frozen * 9 / 10) << "reopened";
  EXPECT_LT(reopened, frozen * 11 / 10);

  input->click(828 + 11, 96 + 11);  // unfrozen, silence lets it fall away
  input->move(600, 500);
  session->run(3000);
  EXPECT_LT(litPixels(stagePixels()), frozen / 4);
}

TEST_F(StageEditor, DrawsWhileAudioRunsAndStopsOnceTheTracesSettleAndTheLingerEnds) {
  KIT_NEED_DISPLAY();
  open(true);
  playback->start();
  session->run(500);
  // Software GL on a loaded machine may draw only every few ticks: a few frames show it.
  EXPECT_GT(framesDrawnIn(2000), 8U) << "the traces animate while audio runs";
  playback->stop();
  // 0 dB falls to -84 in 2.33 s, then Short trails keep frames for 1.6 s more.
  session->run(2000);
  EXPECT_GT(framesDrawnIn(500), 0U) << "still falling or lingering";
  session->run(4000);  // well past the 3.9 s, however slowly frames come
  EXPECT_EQ(framesDrawnIn(2000), 0U) << "settled: nothing is drawn";

  playback->start();
  session->run(500);
  dunlo->frozen = true;
  session->run(100);
  const auto analyses = [&] {
    uint64_t n = 0;
    for (const auto& t : stageOf().traces()) n += static_cast<const ui::SpectrumTrace&>(*t).analyses();
    return n;
  };
  const uint64_t before = analyses();
  EXPECT_EQ(framesDrawnIn(2000), 0U) << "frozen: nothing is drawn although audio runs (the meters hold too)";
  EXPECT_EQ(analyses(), before) << "and nothing is analysed";
  dunlo->frozen = false;
}

TEST_F(StageEditor, SilenceDrawsNothingOnceSettledWhileTheHostGoesOnProcessing) {
  KIT_NEED_DISPLAY();
  open(true);
  playback->start();
  session->run(500);
  EXPECT_GT(framesDrawnIn(1000), 4U) << "the traces and meters move while sound plays";
  playback->amplitude = 0.0F;  // the host plays on: silence
  // Traces fall 2.33 s, Short trails linger 1.6 s, the meters' readout looks back 3 s;
  // on a loaded machine frames come slowly, so wait for the editor to say it is done.
  ui::Window& window = windowOf(*dunlo);
  for (int waited = 0; window.view().animating() && waited < 15000; waited += 100) session->run(100);
  EXPECT_FALSE(window.view().animating()) << "settled on silence";
  session->run(200);  // the still frame after the last moving one
  const uint64_t blocks = playback->blocks.load();
  EXPECT_EQ(framesDrawnIn(2000), 0U) << "silence costs no frame although the host processes";
  EXPECT_GT(playback->blocks.load(), blocks + 100) << "the host went on processing";
  playback->amplitude = 0.5F;
  session->run(300);
  EXPECT_GT(framesDrawnIn(1000), 4U) << "sound again: the editor draws";
}

// While music plays the editor draws its traces and meters over still pictures of the
// rest: a value the host sets and a hover still reach the screen.
TEST_F(StageEditor, WhileMusicPlaysAValueChangeAndAHoverAreDrawn) {
  KIT_NEED_DISPLAY();
  open(true);
  playback->start();
  ui::Window& window = windowOf(*dunlo);
  const auto overPictures = [&] {
    for (int waited = 0; !window.view().drewFromStill() && waited < 10000; waited += 50) session->run(50);
    return window.view().drewFromStill();
  };
  // The bottom row of cards: the Bass knobs, Mix and Output.
  const auto cards = [&] {
    std::vector<host::Pixel> pixels;
    for (int y = 470; y < 584; y += 3)
      for (int x = 24; x < 600; x += 3) pixels.push_back(parent->pixel(x, y));
    return pixels;
  };
  const auto differing = [](const std::vector<host::Pixel>& a, const std::vector<host::Pixel>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += !(a[i] == b[i]);
    return n;
  };
  input->move(600, 300);  // over the stage, away from the cards
  ASSERT_TRUE(overPictures()) << "music plays: the frames are drawn over the pictures";
  const std::vector<host::Pixel> before = cards();
  dunlo->setParam(qor::amount, dunlo->paramValue(qor::amount) > 0.5 ? 0.1 : 0.9);
  session->run(300);
  ASSERT_TRUE(overPictures());
  const std::vector<host::Pixel> changed = cards();
  EXPECT_GT(differing(before, changed), 20) << "the Amount knob shows its new value";
  input->move(450, 540);  // onto the Mix knob
  session->run(300);
  ASSERT_TRUE(overPictures());
  EXPECT_GT(differing(changed, cards()), 5) << "the hovered knob is drawn hovered";
}

TEST_F(StageEditor, ZoomResizesTheLayerAndAResizeRebuildsOnTheSamePooledLayer) {
  KIT_NEED_DISPLAY();
  open(true);
  struct Case {
    double zoom;
    int32_t w, h;
  } cases[] = {{2.0, 1664, 572}, {1.5, 1248, 429}, {0.75, 624, 215}, {1.0, 832, 286}};
  for (const Case& c : cases) {
    ui::Stage* before = &stageOf();
    dunlo->setZoom(c.zoom);
    session->run(150);
    EXPECT_EQ(&stageOf(), before) << "a zoom rebuilds nothing";
    EXPECT_EQ(stageOf().layer().width(), c.w) << c.zoom;
    EXPECT_EQ(stageOf().layer().height(), c.h) << c.zoom;
  }
  dunlo->glow = 1.0F;
  dunlo->trails = 0.7F;
  dunlo->frozen = true;
  const ui::Framebuffer* layer = &stageOf().layer();
  parent->resize(1000, 640);
  ASSERT_TRUE(session->gui()->set_size(plugin, 1000, 640));
  session->run(150);
  EXPECT_EQ(&stageOf().layer(), layer) << "the same pooled record";
  EXPECT_EQ(stageOf().bounds.w, 952.0F);
  EXPECT_EQ(stageOf().layer().width(), 832) << "frozen: the layer is left alone";
  EXPECT_EQ(dunlo->glow, 1.0F);
  EXPECT_EQ(dunlo->trails, 0.7F);
  EXPECT_TRUE(dunlo->frozen);
  dunlo->frozen = false;
  input->move(500, 500);  // any input draws a frame
  session->run(150);
  EXPECT_EQ(stageOf().layer().width(), 952);
  EXPECT_EQ(stageOf().layer().height(), 326);
}

}  // namespace
}  // namespace kit::editortest
