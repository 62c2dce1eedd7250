// The product's knobs in the built Dunlo.clap, embedded in a real parent window and
// driven by XTest while audio plays on another thread: drags, fine drags, the wheel,
// the double-click reset, typed values, a rebuild in the middle of a drag, and the
// ring's pixels at every zoom step.
#include <gtest/gtest.h>

#include <clap/clap.h>

#include <cmath>
#include <map>
#include <vector>

#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/widgets/Knob.h"
#include "kit/ui/view/View.h"
#include "product/Dunlo.h"
#include "tests/editor/DunloModuleRig.h"
#include "tests/ui-draw/GlTest.h"

namespace kit::editortest {
namespace {

// Centres of the dials and value boxes at 880 x 600 (logical pixels): the Bass knobs
// are 72 wide from x = 24, 8 apart; Mix is 76 wide at x = 448; all dials at y = 509.
constexpr int dialY = 485 + 24;
constexpr int boxY = 485 + 52 + 10;
constexpr int amountX = 24 + 36, characterX = 104 + 36, toneX = 184 + 36, mixX = 448 + 38;

using DunloKnobs = DunloModule;
using DunloKnobBoxes = GlTest;

// Every knob turned through its whole range, one frame at each of 2001 values: the
// value box keeps the width it had at the first frame ("-45.0 dB" on Sub is wider than
// the texts of its ends and its default).
TEST_F(DunloKnobBoxes, EveryValueBoxKeepsItsWidthOverTheWholeRange) {
  host::Host host;
  qor::Dunlo dunlo(host.clapHost());
  ui::View view;
  view.reset(880, 600);
  dunlo.buildView(view);
  int knobs = 0;
  for (const auto& child : view.children) {
    auto* knob = dynamic_cast<ui::Knob*>(child.get());
    if (!knob) continue;
    ++knobs;
    const Param& param = knob->param();
    float first = -1.0F, widest = 0.0F;
    std::string widestText;
    render(64, 64, [&](NVGcontext* v) {  // all in one frame: each draw sizes the box
      for (int i = 0; i <= 2000; ++i) {
        const double x = param.fromNormalized(i / 2000.0);
        ASSERT_TRUE(dunlo.params.set(param.id, x));
        knob->draw(v);
        if (first < 0.0F) first = knob->boxWidth();
        const std::string text = dunlo.valueText(param, x);
        ASSERT_EQ(knob->boxWidth(), first) << param.key << " at " << text;
        const float w = ui::textWidth(v, text, ui::fonts::mono, 12.0F);
        if (w > widest) widest = w, widestText = text;
      }
    });
    EXPECT_GE(first, ui::valueBoxWidth(widest, knob->bounds.w))
        << param.key << ": \"" << widestText << "\" is wider than its box";
  }
  EXPECT_EQ(knobs, 7);
}

TEST_F(DunloKnobs, DragFineDragWheelAndDoubleClickResetWhileAudioPlays) {
  play();
  input->move(amountX, dialY);
  input->press();
  session->run(40);
  input->move(amountX + 20, dialY - 30);  // sideways movement is ignored
  session->run(40);
  input->move(amountX, dialY - 55);  // 55 of the 220 px sweep
  session->run(40);
  input->release();
  session->run(40);
  EXPECT_DOUBLE_EQ(value(qor::amount), 75.0);

  input->holdKey("Shift_L", true);
  input->move(characterX, dialY);
  input->press();
  session->run(40);
  input->move(characterX, dialY - 70);  // 70 of the 1400 px fine sweep: 5 %
  session->run(40);
  input->release();
  input->holdKey("Shift_L", false);
  session->run(40);
  EXPECT_NEAR(value(qor::character), 20.0 + 5.0, 1e-9);

  input->wheel(toneX, dialY, 3);  // three notches of 2 % of -100..100
  session->run(60);
  EXPECT_NEAR(value(qor::tone), 12.0, 1e-9);

  input->click(amountX, dialY);
  input->click(amountX, dialY);  // the second press of a double click: the default
  session->run(60);
  EXPECT_DOUBLE_EQ(value(qor::amount), 50.0);

  std::map<clap_id, std::string> events = eventsByParam(stopPlaying());
  // Amount: the drag, the double click's first press (no value) and its reset.
  EXPECT_EQ(events[qor::amount], "BvvEBEBvE");
  EXPECT_EQ(events[qor::character].front(), 'B');
  EXPECT_EQ(events[qor::tone], "BvEBvEBvE") << "every notch is a gesture of its own";
  for (const auto& [id, seq] : events) EXPECT_TRUE(balanced(seq)) << "parameter " << id << ": " << seq;
}

TEST_F(DunloKnobs, TheValueTextBrightensOnlyWhilePressed) {
  // Pixels of Amount's value box in exactly this colour.
  const auto inBox = [this](host::Pixel colour) {
    int n = 0;
    for (int y = 537; y < 557; ++y)
      for (int x = amountX - 26; x < amountX + 26; ++x) n += parent->pixel(x, y) == colour;
    return n;
  };
  const host::Pixel text{0xED, 0xB7, 0x93}, bright{0xFE, 0xC7, 0xA3};
  input->move(amountX, dialY);  // hovered: the arc brightens, the text does not
  session->run(60);
  EXPECT_GT(inBox(text), 0);
  EXPECT_EQ(inBox(bright), 0);
  input->press();
  session->run(60);
  EXPECT_EQ(inBox(text), 0);
  EXPECT_GT(inBox(bright), 0);
  input->release();
  session->run(60);
  EXPECT_EQ(inBox(bright), 0);
}

TEST_F(DunloKnobs, TypedValuesCommitWithEnterAndCancelWithEscape) {
  // The text begins selected: a band in accentDark just left of "100 %" (about 36 px
  // wide, centred at Mix's centre), gone once a character replaced it.
  const auto selectionShows = [this] {
    for (int x = mixX - 22; x <= mixX - 16; ++x)
      if (parent->pixel(x, boxY) == (host::Pixel{0x2F, 0x20, 0x17})) return true;
    return false;
  };
  parent->takeFocus();
  input->click(mixX, boxY);
  input->click(mixX, boxY);
  session->run(60);
  EXPECT_TRUE(selectionShows());
  input->type("4");
  session->run(60);
  EXPECT_FALSE(selectionShows());
  input->type("0");
  input->key("Return");
  session->run(60);
  EXPECT_DOUBLE_EQ(value(qor::mix), 40.0);

  input->click(mixX, boxY);
  input->click(mixX, boxY);
  session->run(60);
  input->type("90");
  input->key("Escape");
  session->run(60);
  EXPECT_DOUBLE_EQ(value(qor::mix), 40.0) << "Escape keeps the old value";

  input->click(mixX, boxY);
  input->click(mixX, boxY);
  session->run(60);
  input->type("loud");
  input->key("Return");
  session->run(60);
  EXPECT_DOUBLE_EQ(value(qor::mix), 40.0) << "a text without a number changes nothing";
}

TEST_F(DunloKnobs, AHostResizeDuringADragEndsItsGestureOnce) {
  play();
  input->move(amountX, dialY);
  input->press();
  session->run(40);
  input->move(amountX, dialY - 22);
  session->run(40);
  ASSERT_DOUBLE_EQ(value(qor::amount), 60.0);
  ASSERT_TRUE(session->gui()->set_size(instance->plugin(), 960, 600));
  parent->resize(960, 600);
  session->run(40);
  input->move(amountX, dialY - 80);  // still held: the rebuilt knob is not captured
  session->run(40);
  input->release();
  session->run(40);
  EXPECT_DOUBLE_EQ(value(qor::amount), 60.0);
  EXPECT_EQ(eventsByParam(stopPlaying())[qor::amount], "BvE");
  // Rebuilt: the Bass knobs are (960 - 472 - 16 - 32) / 5 = 88 wide; Amount's value arc
  // (50 % to 60 %) still shows at its new centre.
  const int cx = 24 + 44;
  EXPECT_NE(parent->pixel(cx - 15, dialY - 16), (host::Pixel{47, 43, 40}));
}

TEST_F(DunloKnobs, RingArcAndHoverAtEveryZoom) {
  const host::Pixel track{47, 43, 40}, body{42, 39, 36}, box{5, 5, 5};
  const auto rgb = [](uint32_t c) { return host::Pixel{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; };
  const host::Pixel accent = rgb(0xEDB793), bright = rgb(0xFEC7A3);
  // Amount at its default 50 %: the arc runs from the lower left to the top; points at
  // 135 and 45 degrees above the horizontal, on the ring's middle radius 22.25.
  const float d = 22.25F / std::sqrt(2.0F);
  for (double zoom : {1.0, 1.5, 2.0, 0.75}) {
    const auto at = [zoom](float x, float y) {
      return std::pair<int, int>{int(std::floor(double(x) * zoom)), int(std::floor(double(y) * zoom))};
    };
    const auto pixel = [&](float x, float y) {
      const auto [px, py] = at(x, y);
      return parent->pixel(px, py);
    };
    const auto [awayX, awayY] = at(440, 200);
    input->move(awayX, awayY);
    session->run(60);
    EXPECT_EQ(pixel(amountX - d, dialY - d), accent) << "value arc at zoom " << zoom;
    EXPECT_EQ(pixel(amountX + d, dialY - d), track) << "ring track at zoom " << zoom;
    EXPECT_EQ(pixel(amountX, dialY + 8), body) << "dial body at zoom " << zoom;
    // Near the box's top: at 2.0 the editor is taller than the 1080-row screen.
    EXPECT_EQ(pixel(amountX - 20, 485 + 54), box) << "value box at zoom " << zoom;
    const auto [dialPx, dialPy] = at(amountX, dialY);
    input->move(dialPx, dialPy);
    session->run(60);
    EXPECT_EQ(pixel(amountX - d, dialY - d), bright) << "hovered arc at zoom " << zoom;
    // On to the next zoom step through the header's zoom button (clicks far enough
    // apart in time not to make a double click); 200 % does not fit the 1080-row
    // screen, so the button leaves it out and a saved state brings it.
    if (zoom == 1.5) {
      ASSERT_TRUE(instance->loadState("kit-state 1\nui.zoom=2\n"));
      session->run(300);
      continue;
    }
    const auto [zx, zy] = at(880 - 40, 24);
    session->run(400);
    input->click(zx, zy);
    session->run(200);
  }
}

}  // namespace
}  // namespace kit::editortest
