// The product's editor: its layout at several sizes (in process), and the built
// Dunlo.clap loaded through clap_entry, embedded in a real parent window, read back
// by pixels and driven by XTest (toggles, the zoom button, the resize grip).
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/widgets/Field.h"
#include "kit/ui/stage/FrequencyLines.h"
#include "kit/ui/widgets/Header.h"
#include "kit/ui/widgets/Knob.h"
#include "kit/plugin/LiveValues.h"
#include "kit/ui/stage/Stage.h"
#include "kit/ui/stage/StageControls.h"
#include "kit/ui/widgets/Toggles.h"
#include "kit/ui/view/View.h"
#include "product/Dunlo.h"
#include "product/DunloMeters.h"
#include "tests/editor/DunloModuleRig.h"
#include "tests/editor/EditorRig.h"
#include "tests/editor/XdndSource.h"
#include "tests/state/TempFolder.h"
#include "tools/host/Events.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace kit::editortest {
namespace {

struct Placed {
  std::string what;  // "01 Spectrum" for cards, the caption for toggles and knobs
  ui::Rect r;
};

struct Layout {
  std::vector<Placed> widgets;
  ui::Rect stage;  // the Spectrum card's content
};

Layout layoutAt(float w, float h) {
  host::Host host;
  qor::Dunlo dunlo(host.clapHost());
  ui::View view;
  view.reset(w, h);
  dunlo.buildView(view);
  Layout out;
  for (const auto& child : view.children) {
    if (auto* card = dynamic_cast<ui::Field*>(child.get())) {
      out.widgets.push_back({card->numberText() + " " + card->title(), card->bounds});
      if (card->title() == "Spectrum") out.stage = card->contentRect();
    } else if (dynamic_cast<ui::Stage*>(child.get())) {
      out.widgets.push_back({"stage", child->bounds});
    } else if (dynamic_cast<ui::FrequencyLines*>(child.get())) {
      out.widgets.push_back({"lines", child->bounds});
    } else if (dynamic_cast<ui::StageControls*>(child.get())) {
      out.widgets.push_back({"stage buttons", child->bounds});
    } else if (auto* toggles = dynamic_cast<ui::Toggles*>(child.get())) {
      std::string captions;
      for (const auto& key : toggles->keys())
        captions += (captions.empty() ? "" : "+") + ui::upper(key.caption);
      out.widgets.push_back({captions, toggles->bounds});
    } else if (dynamic_cast<qor::LevelMeters*>(child.get())) {
      out.widgets.push_back({"meters", child->bounds});
    } else if (auto* knob = dynamic_cast<ui::Knob*>(child.get())) {
      EXPECT_EQ(knob->style(), ui::KnobStyle::compact);
      out.widgets.push_back({ui::upper(knob->caption()), knob->bounds});
    }
  }
  return out;
}

void expectRect(const ui::Rect& got, const ui::Rect& want, const std::string& what) {
  EXPECT_EQ((std::vector<float>{got.x, got.y, got.w, got.h}),
            (std::vector<float>{want.x, want.y, want.w, want.h}))
      << what;
}

TEST(DunloLayout, CardsKnobsAndTogglesAtEverySize) {
  struct Case {
    float w, h;
    ui::Rect stage;
    std::vector<Placed> expected;
  } cases[] = {
      {880,
       600,  // the default: Bass knobs (392 - 24) / 4 = 92 wide
       {24, 90, 832, 286},
       {{"01 Spectrum", {16, 64, 848, 320}},
        {"stage", {24, 90, 832, 286}},
        {"lines", {24, 90, 832, 286}},
        {"stage buttons", {780, 96, 70, 22}},
        {"02 Bass", {16, 400, 408, 184}},
        {"MONO BASS", {24, 426, 216, 32}},
        {"AMOUNT", {24, 485, 72, 91}},
        {"CHARACTER", {104, 485, 72, 91}},
        {"TONE", {184, 485, 72, 91}},
        {"SUB", {264, 485, 72, 91}},
        {"REACH", {344, 485, 72, 91}},
        {"03 Output", {440, 400, 176, 184}},
        {"DELTA+CLIP GUARD", {448, 426, 160, 32}},
        {"MIX", {448, 485, 76, 91}},
        {"OUTPUT", {532, 485, 76, 91}},
        {"04 Listen", {632, 400, 232, 184}},
        {"SMALL SPEAKER", {640, 426, 216, 32}},
        {"HQ+MATCH", {640, 466, 216, 32}},
        {"meters", {640, 506, 216, 70}}}},
      {880,
       520,  // the smallest: the Spectrum card shrinks, the bottom row keeps 184
       {24, 90, 832, 206},
       {{"01 Spectrum", {16, 64, 848, 240}},
        {"stage", {24, 90, 832, 206}},
        {"lines", {24, 90, 832, 206}},
        {"stage buttons", {780, 96, 70, 22}},
        {"02 Bass", {16, 320, 408, 184}},
        {"MONO BASS", {24, 346, 216, 32}},
        {"AMOUNT", {24, 405, 72, 91}},
        {"CHARACTER", {104, 405, 72, 91}},
        {"TONE", {184, 405, 72, 91}},
        {"SUB", {264, 405, 72, 91}},
        {"REACH", {344, 405, 72, 91}},
        {"03 Output", {440, 320, 176, 184}},
        {"DELTA+CLIP GUARD", {448, 346, 160, 32}},
        {"MIX", {448, 405, 76, 91}},
        {"OUTPUT", {532, 405, 76, 91}},
        {"04 Listen", {632, 320, 232, 184}},
        {"SMALL SPEAKER", {640, 346, 216, 32}},
        {"HQ+MATCH", {640, 386, 216, 32}},
        {"meters", {640, 426, 216, 70}}}},
      {1200,
       600,  // wider: only Spectrum and Bass widen
       {24, 90, 1152, 286},
       {{"01 Spectrum", {16, 64, 1168, 320}},
        {"stage", {24, 90, 1152, 286}},
        {"lines", {24, 90, 1152, 286}},
        {"stage buttons", {1100, 96, 70, 22}},
        {"02 Bass", {16, 400, 728, 184}},
        {"MONO BASS", {24, 426, 216, 32}},
        {"AMOUNT", {24, 485, 136, 91}},
        {"CHARACTER", {168, 485, 136, 91}},
        {"TONE", {312, 485, 136, 91}},
        {"SUB", {456, 485, 136, 91}},
        {"REACH", {600, 485, 136, 91}},
        {"03 Output", {760, 400, 176, 184}},
        {"DELTA+CLIP GUARD", {768, 426, 160, 32}},
        {"MIX", {768, 485, 76, 91}},
        {"OUTPUT", {852, 485, 76, 91}},
        {"04 Listen", {952, 400, 232, 184}},
        {"SMALL SPEAKER", {960, 426, 216, 32}},
        {"HQ+MATCH", {960, 466, 216, 32}},
        {"meters", {960, 506, 216, 70}}}},
      {1280,
       800,  // wider and taller: the stage takes the height, the row stays at the bottom
       {24, 90, 1232, 486},
       {{"01 Spectrum", {16, 64, 1248, 520}},
        {"stage", {24, 90, 1232, 486}},
        {"lines", {24, 90, 1232, 486}},
        {"stage buttons", {1180, 96, 70, 22}},
        {"02 Bass", {16, 600, 808, 184}},
        {"MONO BASS", {24, 626, 216, 32}},
        {"AMOUNT", {24, 685, 152, 91}},
        {"CHARACTER", {184, 685, 152, 91}},
        {"TONE", {344, 685, 152, 91}},
        {"SUB", {504, 685, 152, 91}},
        {"REACH", {664, 685, 152, 91}},
        {"03 Output", {840, 600, 176, 184}},
        {"DELTA+CLIP GUARD", {848, 626, 160, 32}},
        {"MIX", {848, 685, 76, 91}},
        {"OUTPUT", {932, 685, 76, 91}},
        {"04 Listen", {1032, 600, 232, 184}},
        {"SMALL SPEAKER", {1040, 626, 216, 32}},
        {"HQ+MATCH", {1040, 666, 216, 32}},
        {"meters", {1040, 706, 216, 70}}}},
  };
  for (const Case& c : cases) {
    const Layout got = layoutAt(c.w, c.h);
    expectRect(got.stage, c.stage, "the stage's rectangle");
    ASSERT_EQ(got.widgets.size(), c.expected.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < got.widgets.size(); ++i) {
      EXPECT_EQ(got.widgets[i].what, c.expected[i].what);
      expectRect(got.widgets[i].r, c.expected[i].r, got.widgets[i].what);
    }
  }
}

TEST(DunloLayout, EveryControlAnswersForItsParameterAndExplainsItself) {
  host::Host host;
  qor::Dunlo dunlo(host.clapHost());
  ui::View view;
  view.reset(880, 600);
  dunlo.buildView(view);
  const auto* spectrum = dynamic_cast<ui::Field*>(view.children.front().get());
  expectRect(spectrum->contentRect(), {24, 90, 832, 286}, "the stage's rectangle");

  // paramAt, as a right click asks after moving the pointer there: the Frequency line
  // (Bass, at 100 Hz), not the Phone mark, nor the stage or its buttons.
  const float bass = 24.0F + 832.0F * std::log(5.0F) / std::log(1000.0F);
  struct At {
    ui::Point p;
    std::optional<uint32_t> param;
  } ats[] = {{{bass + 5.0F, 200}, qor::frequency},
             {{24.0F + 832.0F / 3.0F, 200}, std::nullopt},
             {{600, 200}, std::nullopt},
             {{791, 107}, std::nullopt}};
  for (const At& a : ats) {
    view.mouseMove(a.p, false);
    EXPECT_EQ(view.paramAt(a.p), a.param) << a.p.x << ", " << a.p.y;
  }

  struct Case {
    ui::Point p;
    uint32_t id;
  } cases[] = {
      {{60, 509}, qor::amount},     {{140, 509}, qor::character},    {{220, 509}, qor::tone},
      {{300, 509}, qor::sub},       {{380, 509}, qor::reach},        {{470, 440}, qor::delta},
      {{580, 440}, qor::clipGuard}, {{486, 509}, qor::mix},          {{486, 547}, qor::mix},
      {{570, 509}, qor::output},    {{748, 442}, qor::smallSpeaker}, {{680, 482}, qor::hq},
      {{820, 482}, qor::match},     {{100, 442}, qor::monoBass},
  };
  for (const Case& c : cases) {
    view.mouseMove(c.p, false);  // a key row answers for the key under the pointer
    EXPECT_EQ(view.paramAt(c.p), c.id) << c.p.x << "," << c.p.y;
    ui::Widget* w = view.helpAt(c.p);
    ASSERT_TRUE(w) << c.p.x << "," << c.p.y;
    w->hover(c.p);
    const kit::Param& param = *dunlo.params.lookup(c.id);
    EXPECT_EQ(w->help()->title, param.name);
    EXPECT_EQ(w->help()->text, param.help);
  }
  EXPECT_FALSE(view.paramAt({300, 440})) << "the Bass card above its knobs, right of Mono Bass";
  // The meters explain themselves but stand for no parameter.
  EXPECT_FALSE(view.paramAt({748, 540}));
  ui::Widget* meters = view.helpAt({748, 540});
  ASSERT_TRUE(meters);
  EXPECT_EQ(meters->help()->title, "Meters");
}

// The host's modulation as the editor reads it: a live value only while an offset is
// held, the value plus the offset clamped, never for a switch, no payload taken.
TEST(DunloLiveValues, AnOffsetGivesTheClampedModulatedValueWhileItIsHeld) {
  host::Host host;
  qor::Dunlo dunlo(host.clapHost());
  ui::View view;
  view.reset(880, 600);
  dunlo.buildView(view);
  LiveValueSource* live = dunlo.liveValues();
  ASSERT_TRUE(live);
  ui::Widget& amountKnob = *view.widgetAt({77, 509});
  ui::Widget* lines = nullptr;
  for (const auto& w : view.children)
    if (dynamic_cast<ui::FrequencyLines*>(w.get())) lines = w.get();
  ASSERT_TRUE(lines);

  struct Case {
    uint32_t id;
    double value, offset;
    std::optional<double> modulated;  // plain; none: no assignment, no live value
  } cases[] = {
      {qor::amount, 50, 20, 70},      {qor::amount, 90, 30, 100},    {qor::amount, 50, 0, std::nullopt},
      {qor::frequency, 100, -80, 40}, {qor::sub, -30, -12, -42},     {qor::tone, 0, 250, 100},
      {qor::mix, 100, -25, 75},       {qor::hq, 0, 1, std::nullopt}, {qor::delta, 0, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(dunlo.params.lookup(c.id)->key) + " offset " + std::to_string(c.offset));
    const Param& param = *dunlo.params.lookup(c.id);
    dunlo.params.clearOffsets();
    ASSERT_TRUE(dunlo.params.set(c.id, c.value));
    EXPECT_EQ(dunlo.params.setOffset(c.id, c.offset), !param.stepped());
    const std::optional<LiveRange> range = live->assignments(c.id);
    const std::optional<double> v = live->liveValue(c.id);
    ASSERT_EQ(range.has_value(), c.modulated.has_value());
    ASSERT_EQ(v.has_value(), c.modulated.has_value());
    EXPECT_DOUBLE_EQ(dunlo.paramValue(c.id), c.value) << "the value itself stays";
    if (!c.modulated) continue;
    EXPECT_NEAR(*v, param.toNormalized(*c.modulated), 1e-12);
    // The assignment spans from the value to where it plays.
    const double n = param.toNormalized(c.value);
    EXPECT_NEAR(n + (c.offset < 0 ? range->lower : range->upper), *v, 1e-12);
    EXPECT_EQ(c.offset < 0 ? range->upper : range->lower, 0.0);
  }

  // The knob and the Frequency line ask for frames exactly while their parameter is
  // modulated.
  dunlo.params.clearOffsets();
  EXPECT_FALSE(amountKnob.animating());
  EXPECT_FALSE(lines->animating());
  dunlo.params.setOffset(qor::amount, 10);
  dunlo.params.setOffset(qor::frequency, 10);
  EXPECT_TRUE(amountKnob.animating());
  EXPECT_TRUE(lines->animating());
  dunlo.params.setOffset(qor::amount, 0);
  dunlo.params.setOffset(qor::frequency, 0);
  EXPECT_FALSE(amountKnob.animating());
  EXPECT_FALSE(lines->animating());

  // The host routes the modulation: dragged payloads are refused.
  EXPECT_FALSE(live->acceptsPayload({"modulation", 0, "LFO"}, qor::amount));
  EXPECT_FALSE(amountKnob.acceptsPayload({"modulation", 0, "LFO"}));
}

// ---- the built module -------------------------------------------------------------

TEST_F(DunloModule, DrawsTheFrameAtItsLayoutPoints) {
  const host::Pixel background{18, 17, 16}, card{27, 25, 23}, line{47, 43, 40};
  struct Probe {
    const char* where;
    int x, y;
    host::Pixel expected;
  } probes[] = {
      {"background between the header text and the preset bar", 224, 20, background},
      {"header line", 400, 47, line},
      {"margin left of the cards", 8, 300, background},
      {"gap between the top card and the row", 400, 392, background},
      {"inside the Spectrum card, left of the stage", 20, 300, card},
      {"the stage's opaque black layer", 400, 200, {0, 0, 0}},
      {"inside the Bass card above its knobs, right of Mono Bass", 300, 440, card},
      {"margin between Output and Listen", 624, 500, background},
      {"margin between Bass and Output", 432, 500, background},
      {"below the cards", 400, 594, background},
  };
  for (const Probe& p : probes) EXPECT_EQ(parent->pixel(p.x, p.y), p.expected) << p.where;
  // The resize grip: one of its diagonals crosses (876, 598).
  const host::Pixel grip = parent->pixel(877, 597);
  EXPECT_GT(grip.r, background.r) << "grip stroke in the corner";
  // A lit key light is brighter than an unlit one (Delta toggled on below; its light
  // sits above its caption, the two keys of the row being too narrow for side by side).
  const host::Pixel unlit = parent->pixel(476, 435);
  input->click(476, 442);
  session->run(100);
  EXPECT_DOUBLE_EQ(value(qor::delta), 1.0);
  const host::Pixel lit = parent->pixel(476, 435);
  EXPECT_GT(lit.r + lit.g + lit.b, unlit.r + unlit.g + unlit.b + 60);
}

TEST_F(DunloModule, HelpModeDimsBelowTheHeader) {
  input->click(880 - 100, 24);
  session->run(100);
  const host::Pixel dimmed = parent->pixel(200, 560);
  EXPECT_LT(dimmed.r, 27) << "the card below is dimmed";
  EXPECT_EQ(parent->pixel(224, 20), (host::Pixel{18, 17, 16})) << "the header is not";
}

TEST_F(DunloModule, TogglesSwitchTheirParametersOneGestureEach) {
  input->click(640 + 108, 426 + 16);  // Small Speaker
  session->run(60);
  input->click(685, 466 + 16);  // HQ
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

// Mono Bass at the top of the Bass card: drawn there, lit by a click, dark again after
// the next.
TEST_F(DunloModule, MonoBassShowsAtTheTopOfTheBassCardAndToggles) {
  const host::Pixel card{27, 25, 23};
  const auto look = [this, card] {
    int brightness = 0, drawn = 0;
    for (int y = 426; y < 458; y += 2)
      for (int x = 24; x < 240; x += 2) {
        const host::Pixel p = parent->pixel(x, y);
        brightness += p.r + p.g + p.b;
        drawn += p.r != card.r || p.g != card.g || p.b != card.b;
      }
    return std::pair{brightness, drawn};
  };
  const auto [unlit, drawn] = look();
  EXPECT_GT(drawn, 200) << "the toggle's plate and caption";
  EXPECT_EQ(parent->pixel(300, 440), card) << "nothing right of it";
  input->click(24 + 108, 426 + 16);
  session->run(100);
  EXPECT_DOUBLE_EQ(value(qor::monoBass), 1.0);
  const int lit = look().first;
  EXPECT_GT(lit, unlit + 300);
  input->click(24 + 40, 426 + 16);  // away from the first: no double click
  session->run(100);
  EXPECT_DOUBLE_EQ(value(qor::monoBass), 0.0);
  EXPECT_LT(look().first, lit - 300);
}

// A host that flushes on request and reads every value at a text rescan (as strict hosts
// do) sees no value it was not told of when a toggle is clicked: the plug-in asks for the
// flush and for no rescan. A text rescan right where it asks for the flush, before the
// host read the value event, fails that host with the reference host's message.
TEST_F(DunloModule, ClickingAToggleKeepsAStrictHostsValuesInStep) {
  std::vector<std::string> violations;
  host.onStrictViolation = [&](const std::string& v) { violations.push_back(v); };
  session->flushOnRequest = true;
  const auto* hostParams =
      static_cast<const clap_host_params*>(host.clapHost()->get_extension(host.clapHost(), CLAP_EXT_PARAMS));
  for (const bool rescanAtOnce : {true, false}) {
    violations.clear();
    host.onRequestFlush = [&] {
      if (rescanAtOnce) hostParams->rescan(host.clapHost(), CLAP_PARAM_RESCAN_TEXT);
    };
    const double before = value(qor::delta);
    const size_t rescansBefore = host.count("params.rescan");
    input->click(476, 442);  // Delta
    session->run(100);
    EXPECT_DOUBLE_EQ(value(qor::delta), 1.0 - before);
    session->run(400);  // the next click is no double click
    if (rescanAtOnce) {
      ASSERT_FALSE(violations.empty()) << "the strict host catches a rescan before the value event";
      EXPECT_NE(violations.front().find("was not specified; id: 8, name: Delta"), std::string::npos)
          << violations.front();
    } else {
      EXPECT_EQ(violations, std::vector<std::string>{});
      EXPECT_EQ(host.count("params.rescan"), rescansBefore) << "a switch changes no text";
    }
  }
  host.onRequestFlush = nullptr;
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
  EXPECT_EQ(parent->pixel(30, 450), (host::Pixel{27, 25, 23}));
}

// The zoom button offers only the steps at which the editor fits the screen (Xvfb's
// 1920 x 1080 here): 200 % of 880 x 600 is 1200 high, so 150 % wraps to 75 %; grown by
// the grip to 760 high, 150 % (1140) is left out too, and the grip goes on working.
TEST_F(DunloModule, ZoomStepsAreOnlyThoseThatFitTheScreen) {
  Display* display = static_cast<Display*>(parent->display());
  ASSERT_EQ(DisplayHeight(display, DefaultScreen(display)), 1080) << "tools/private-xvfb.sh's screen";
  const auto pressZoom = [&](double zoom) {
    session->run(400);  // not a double click with the last press
    input->click(static_cast<int>((size().first / zoom - 40) * zoom), static_cast<int>(24 * zoom));
    session->run(200);
  };
  const struct {
    double from;
    std::pair<uint32_t, uint32_t> size;
  } presses[] = {{1.0, {1320, 900}}, {1.5, {660, 450}}, {0.75, {880, 600}}};
  for (const auto& p : presses) {
    pressZoom(p.from);
    EXPECT_EQ(size(), p.size) << "a press at " << p.from;
  }
  session->run(400);
  input->move(875, 595);
  input->press();
  session->run(50);
  input->move(875, 755);
  session->run(100);
  input->release();
  session->run(100);
  ASSERT_EQ(size(), std::make_pair(880U, 760U)) << "the grip";
  pressZoom(1.0);
  EXPECT_EQ(size(), std::make_pair(660U, 570U)) << "150 % would be 1140 high";
  session->run(400);
  input->move(655, 565);  // the grip at 75 %
  input->press();
  session->run(50);
  input->move(685, 565);
  session->run(100);
  input->release();
  session->run(100);
  EXPECT_EQ(size().first, 690U) << "the grip below the steps";
}

// Zoom and editor size are saved with the state, and no parameter event tells the host
// of them: each change marks the state dirty once; a size the editor already has, none.
TEST_F(DunloModule, ZoomAndSizeChangesMarkTheStateDirty) {
  host.clearCalls();
  input->click(880 - 40, 24);  // zoom to 1.5; the host's set_size follows with that size
  session->run(150);
  EXPECT_EQ(host.count("state.mark_dirty"), 1U);
  host.clearCalls();
  ASSERT_TRUE(session->gui()->set_size(instance->plugin(), 1400, 950));
  EXPECT_EQ(host.count("state.mark_dirty"), 1U) << "the host resized the editor";
  ASSERT_TRUE(session->gui()->set_size(instance->plugin(), 1400, 950));
  EXPECT_EQ(host.count("state.mark_dirty"), 1U) << "the same size again";
  for (const auto& call : host.callsNamed("state.mark_dirty")) EXPECT_EQ(call.thread, host.mainThread());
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
  // Under the bar's name field a line says why each was refused.
  constexpr int noticeX = 268 + 6, noticeY = 44 + 2;
  const host::Pixel plain = parent->pixel(noticeX, noticeY);
  for (const std::string& list : refused) {
    EXPECT_FALSE(drag(list)) << list;
    session->run(60);
    EXPECT_EQ(parent->pixel(noticeX, noticeY), (host::Pixel{5, 5, 5})) << list;
  }
  EXPECT_NE(plain, (host::Pixel{5, 5, 5})) << "no line before";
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
