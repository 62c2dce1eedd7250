// The product's editor: its layout at several sizes (in process), and the built
// Dunlo.clap loaded through clap_entry, embedded in a real parent window, read back
// by pixels and driven by XTest (toggles, the zoom button, the resize grip).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/ui/Draw.h"
#include "kit/ui/Field.h"
#include "kit/ui/Header.h"
#include "kit/ui/Toggles.h"
#include "kit/ui/View.h"
#include "product/Dunlo.h"
#include "tests/editor/EditorRig.h"
#include "tests/editor/XdndSource.h"
#include "tests/state/TempFolder.h"
#include "tools/host/Events.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace kit::editortest {
namespace {

struct Placed {
  std::string what;  // "01 Spectrum" for cards, the caption for toggles
  ui::Rect r;
};

std::vector<Placed> layoutAt(float w, float h) {
  host::Host host;
  qor::Dunlo dunlo(host.clapHost());
  ui::View view;
  view.reset(w, h);
  dunlo.buildView(view);
  std::vector<Placed> out;
  for (const auto& child : view.children) {
    if (auto* card = dynamic_cast<ui::Field*>(child.get()))
      out.push_back({card->numberText() + " " + card->title(), card->bounds});
    else if (auto* toggle = dynamic_cast<ui::Toggle*>(child.get()))
      out.push_back({ui::upper(toggle->keys().front().caption), toggle->bounds});
  }
  return out;
}

void expectRect(const ui::Rect& got, const ui::Rect& want, const std::string& what) {
  EXPECT_EQ((std::vector<float>{got.x, got.y, got.w, got.h}),
            (std::vector<float>{want.x, want.y, want.w, want.h}))
      << what;
}

TEST(DunloLayout, CardsAndTogglesAtEverySize) {
  struct Case {
    float w, h;
    std::vector<Placed> expected;
  } cases[] = {
      {880,
       600,
       {{"01 Spectrum", {16, 64, 848, 320}},
        {"02 Bass", {16, 400, 464, 184}},
        {"03 Output", {496, 400, 120, 184}},
        {"DELTA", {504, 426, 104, 32}},
        {"04 Listen", {632, 400, 232, 184}},
        {"SMALL SPEAKER", {640, 426, 216, 32}},
        {"HQ", {640, 466, 216, 32}}}},
      {880,
       520,  // the smallest: the Spectrum card shrinks, the bottom row keeps 184
       {{"01 Spectrum", {16, 64, 848, 240}},
        {"02 Bass", {16, 320, 464, 184}},
        {"03 Output", {496, 320, 120, 184}},
        {"DELTA", {504, 346, 104, 32}},
        {"04 Listen", {632, 320, 232, 184}},
        {"SMALL SPEAKER", {640, 346, 216, 32}},
        {"HQ", {640, 386, 216, 32}}}},
      {1200,
       600,  // wider: only Spectrum and Bass widen
       {{"01 Spectrum", {16, 64, 1168, 320}},
        {"02 Bass", {16, 400, 784, 184}},
        {"03 Output", {816, 400, 120, 184}},
        {"DELTA", {824, 426, 104, 32}},
        {"04 Listen", {952, 400, 232, 184}},
        {"SMALL SPEAKER", {960, 426, 216, 32}},
        {"HQ", {960, 466, 216, 32}}}},
  };
  for (const Case& c : cases) {
    const std::vector<Placed> got = layoutAt(c.w, c.h);
    ASSERT_EQ(got.size(), c.expected.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].what, c.expected[i].what);
      expectRect(got[i].r, c.expected[i].r, got[i].what);
    }
  }
  host::Host host;
  qor::Dunlo dunlo(host.clapHost());
  ui::View view;
  view.reset(880, 600);
  dunlo.buildView(view);
  const auto* spectrum = dynamic_cast<ui::Field*>(view.children.front().get());
  expectRect(spectrum->contentRect(), {24, 90, 832, 286}, "the stage's rectangle");
}

// ---- the built module -------------------------------------------------------------

class DunloModule : public ::testing::Test {
protected:
  void SetUp() override {
    KIT_NEED_DISPLAY();
    std::string error;
    module = host::Module::load(KIT_DUNLO_CLAP, error);
    ASSERT_TRUE(module) << error;
    instance = host::PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_TRUE(instance) << error;
    parent = host::ParentWindow::open(880, 600);
    ASSERT_TRUE(parent);
    session = std::make_unique<host::EditorSession>(host, instance->plugin());
    session->onStep = [this] { parent->pump(); };
    session->onAcceptedResize = [this](uint32_t w, uint32_t h) { parent->resize(w, h); };
    input = std::make_unique<host::SyntheticInput>(*parent);
    ASSERT_TRUE(session->open(parent->handle()));
    pinGlDriverLibraries();
    parent->takeFocus();
    session->run(300);
  }
  void TearDown() override {
    session.reset();
    instance.reset();
    EXPECT_EQ(host::ParentWindow::unexpectedXErrors(), 0) << "an X error escaped the editor";
  }
  std::pair<uint32_t, uint32_t> size() {
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(session->gui()->get_size(instance->plugin(), &w, &h));
    return {w, h};
  }
  double value(uint32_t id) { return instance->paramValue(id).value_or(-1.0); }

  host::Host host;
  std::unique_ptr<host::Module> module;
  std::unique_ptr<host::PluginInstance> instance;
  std::unique_ptr<host::ParentWindow> parent;
  std::unique_ptr<host::EditorSession> session;
  std::unique_ptr<host::SyntheticInput> input;
};

TEST_F(DunloModule, DrawsTheFrameAtItsLayoutPoints) {
  const host::Pixel background{18, 17, 16}, card{27, 25, 23}, line{47, 43, 40};
  struct Probe {
    const char* where;
    int x, y;
    host::Pixel expected;
  } probes[] = {
      {"background beside the header text", 400, 20, background},
      {"header line", 400, 47, line},
      {"margin left of the cards", 8, 300, background},
      {"gap between the top card and the row", 400, 392, background},
      {"inside the Spectrum card", 400, 300, card},
      {"inside the Bass card", 200, 500, card},
      {"margin between Output and Listen", 624, 500, background},
      {"below the cards", 400, 594, background},
  };
  for (const Probe& p : probes) EXPECT_EQ(parent->pixel(p.x, p.y), p.expected) << p.where;
  // The resize grip: one of its diagonals crosses (876, 598).
  const host::Pixel grip = parent->pixel(877, 597);
  EXPECT_GT(grip.r, background.r) << "grip stroke in the corner";
  // A lit key light is brighter than an unlit one (Delta toggled on below).
  const host::Pixel unlit = parent->pixel(504 + 12, 426 + 15);
  input->click(504 + 52, 426 + 16);
  session->run(100);
  EXPECT_DOUBLE_EQ(value(qor::delta), 1.0);
  const host::Pixel lit = parent->pixel(504 + 12, 426 + 15);
  EXPECT_GT(lit.r + lit.g + lit.b, unlit.r + unlit.g + unlit.b + 60);
}

TEST_F(DunloModule, HelpModeDimsBelowTheHeader) {
  input->click(880 - 100, 24);
  session->run(100);
  const host::Pixel dimmed = parent->pixel(200, 560);
  EXPECT_LT(dimmed.r, 27) << "the card below is dimmed";
  EXPECT_EQ(parent->pixel(400, 20), (host::Pixel{18, 17, 16})) << "the header is not";
}

TEST_F(DunloModule, TogglesSwitchTheirParametersOneGestureEach) {
  input->click(640 + 108, 426 + 16);  // Small Speaker
  session->run(60);
  input->click(640 + 108, 466 + 16);  // HQ
  session->run(60);
  EXPECT_DOUBLE_EQ(value(qor::smallSpeaker), 1.0);
  EXPECT_DOUBLE_EQ(value(qor::hq), 1.0);
  host::InputEvents in;
  host::OutputEvents out;
  instance->flush(in, out);
  int begins = 0, values = 0, ends = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    begins += out.header(i).type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
    values += out.header(i).type == CLAP_EVENT_PARAM_VALUE;
    ends += out.header(i).type == CLAP_EVENT_PARAM_GESTURE_END;
  }
  EXPECT_EQ(begins, 2);
  EXPECT_EQ(values, 2);
  EXPECT_EQ(ends, 2);
}

TEST_F(DunloModule, ZoomButtonAsksTheHostAndTheEditorFollows) {
  input->click(880 - 40, 24);
  session->run(150);
  const auto asked = host.callsNamed("gui.request_resize");
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(std::make_pair(asked[0].arg(0), asked[0].arg(1)), std::make_pair(int64_t{1320}, int64_t{900}));
  EXPECT_EQ(size(), std::make_pair(1320U, 900U));
  ASSERT_EQ(session->setSizeAnswers.size(), 1U);
  EXPECT_TRUE(session->setSizeAnswers[0]);
  // At 1.5 the same layout points scale: the header line now lies at native y = 71.
  EXPECT_EQ(parent->pixel(600, 71), (host::Pixel{47, 43, 40}));
  EXPECT_EQ(parent->pixel(12, 450), (host::Pixel{18, 17, 16}));
  EXPECT_EQ(parent->pixel(600, 450), (host::Pixel{27, 25, 23}));
}

TEST_F(DunloModule, GripDragResizesWhenTheHostAgreesOnly) {
  session->acceptResize = false;
  input->move(875, 595);
  input->press();
  session->run(50);
  input->move(905, 615);
  session->run(50);
  EXPECT_EQ(size(), std::make_pair(880U, 600U)) << "refused";
  session->acceptResize = true;
  input->move(935, 635);  // every step of one drag is a request
  session->run(100);
  EXPECT_EQ(size(), std::make_pair(940U, 640U));
  input->move(975, 655);
  session->run(100);
  input->release();
  session->run(100);
  EXPECT_EQ(size(), std::make_pair(980U, 660U));
  EXPECT_EQ(host.callsNamed("gui.request_resize").back().arg(0), 980);
  // Rebuilt at the new size: Listen keeps its width at the right edge.
  EXPECT_EQ(parent->pixel(980 - 20, 660 - 100), (host::Pixel{27, 25, 23}));
  EXPECT_EQ(parent->pixel(980 - 8, 660 - 100), (host::Pixel{18, 17, 16}));
}

// The product takes a preset file dropped anywhere on the editor and nothing else.
TEST_F(DunloModule, ADroppedPresetFileLoadsAsOneUndoStepAndOtherFilesAreRefused) {
  test::TempFolder folder;
  const auto file = [&](const std::string& name, const std::string& bytes) {
    test::writeFile(folder.path() / name, bytes);
    std::string uri = "file://";
    for (const char c : (folder.path() / name).string())
      uri += c == ' ' ? std::string("%20") : std::string(1, c);
    return uri + "\r\n";
  };
  XdndSource source;
  session->onStep = [&] {
    parent->pump();
    source.pump();
  };
  const auto waitFor = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done() && std::chrono::steady_clock::now() < end) session->run(16);
    return done();
  };
  Display* display = static_cast<Display*>(parent->display());
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, parent->handle(), DefaultRootWindow(display), 400, 300, &x, &y, &child);
  // Drags the list onto the editor and drops it; whether the editor took it.
  const auto drag = [&](const std::string& list) {
    source.uriList = list;
    if (!source.enter(x, y) || !waitFor([&] { return !source.statuses.empty(); })) return false;
    const bool hoverAccepted = source.statuses[0].accepted;
    source.drop();
    if (!waitFor([&] { return source.finished.has_value(); })) return false;
    EXPECT_EQ(source.finished->accepted, hoverAccepted);
    return source.finished->accepted;
  };

  const std::string before = instance->saveState().value_or("");
  const std::string refused[] = {
      file("kick.wav", "RIFF"),
      file("Plain.txt", "amount=77\n"),  // no header
      file("A.txt", "kit-state 1\n") + file("B.txt", "kit-state 1\n"),
  };
  for (const std::string& list : refused) EXPECT_FALSE(drag(list)) << list;
  EXPECT_EQ(instance->saveState().value_or(""), before);

  const double amountBefore = value(qor::amount);
  ASSERT_TRUE(drag(file("Night Bass.txt", "kit-state 1\namount=77\n")));
  EXPECT_DOUBLE_EQ(value(qor::amount), 77.0);
  EXPECT_NE(instance->saveState().value_or("").find("kit.preset=Night Bass\n"), std::string::npos);
  parent->takeFocus();
  input->move(400, 300);
  input->key("z", true);  // one undo step takes it back
  session->run(100);
  EXPECT_DOUBLE_EQ(value(qor::amount), amountBefore);
}

}  // namespace
}  // namespace kit::editortest
