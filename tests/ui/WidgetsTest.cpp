// Key rows, toggles, cards and the header, without GL: layout, key index, presses.
#include <gtest/gtest.h>

#include <vector>

#include "kit/ui/widgets/Field.h"
#include "kit/ui/widgets/Header.h"
#include "kit/ui/widgets/Toggles.h"
#include "kit/ui/view/View.h"
#include "tests/ui/SwitchPlugin.h"

namespace kit::ui {
namespace {

using test::SwitchPlugin;

TEST(KeyLayout, WideStackedAndEqual) {
  struct Case {
    const char* name;
    Rect row;
    std::vector<float> captions;
    bool stacked;
    std::vector<float> xs, ws;
  } cases[] = {
      // One key that fits takes the whole row.
      {"one key, whole width", {10, 0, 216, 32}, {60}, false, {10}, {216}},
      // wide = 40 + 50 + 60 = 150, available = 300 - 16 = 284, spare 134/3 each.
      {"wide with spare",
       {0, 0, 300, 32},
       {10, 20, 30},
       false,
       {0, 40 + 134.0F / 3 + 8, 0},
       {40 + 134.0F / 3, 0, 0}},
      // wide = 3 * 110 = 330 > 184; narrow = 3 * 96 = 288 > 184: equal (200 - 16) / 3.
      {"equal when even stacked fails",
       {0, 0, 200, 32},
       {80, 80, 80},
       true,
       {0, 61.333336F + 8, 2 * (61.333336F + 8)},
       {61.333336F, 61.333336F, 61.333336F}},
      // wide = 3 * 70 = 210 > 184; narrow = 3 * 56 = 168 <= 184: stacked, spare 16/3.
      {"stacked", {0, 0, 200, 32}, {40, 40, 40}, true, {0, 56 + 16.0F / 3 + 8, 0}, {56 + 16.0F / 3, 0, 0}},
      // Tiny captions count as 8 wide when stacked.
      {"stacked minimum caption", {0, 0, 60, 32}, {2, 2}, true, {0}, {26}},
  };
  for (const Case& c : cases) {
    const KeyLayout layout = layoutKeys(c.row, c.captions);
    ASSERT_EQ(layout.keys.size(), c.captions.size()) << c.name;
    EXPECT_EQ(layout.stacked, c.stacked) << c.name;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      if (i > 0 && c.xs[i] == 0) continue;  // not given
      EXPECT_NEAR(layout.keys[i].x, c.xs[i], 1e-3) << c.name << " key " << i;
    }
    for (size_t i = 0; i < c.ws.size(); ++i) {
      if (i > 0 && c.ws[i] == 0) continue;
      EXPECT_NEAR(layout.keys[i].w, c.ws[i], 1e-3) << c.name << " key " << i;
    }
    const Rect& last = layout.keys.back();
    EXPECT_LE(last.x + last.w, c.row.x + c.row.w + 1e-3F) << c.name;
  }
  EXPECT_TRUE(layoutKeys({0, 0, 100, 32}, {}).keys.empty());
}

TEST(KeyIndex, GapsBelongToTheLeftKeyWithin4Px) {
  const std::vector<Rect> keys{{0, 0, 50, 32}, {58, 0, 50, 32}, {116, 0, 50, 32}};
  struct Case {
    float x;
    size_t expected;
  } cases[] = {{-10, 0}, {0, 0}, {49, 0}, {54, 0}, {54.5F, 1}, {57, 1}, {112, 1}, {113, 2}, {500, 2}};
  for (const Case& c : cases) EXPECT_EQ(keyIndexAt(keys, c.x), c.expected) << c.x;
}

class TogglesTest : public ::testing::Test {
protected:
  SwitchPlugin plugin;
  std::vector<KeyRow::KeySpec> specs{{0, ""}, {1, "B key"}, {2, ""}};
};

TEST_F(TogglesTest, CaptionsPressesAndGapsWithTheEqualLayout) {
  Toggles row(plugin, {0, 0, 316, 32}, specs);  // three keys of 100 with gaps of 8
  ASSERT_EQ(row.keys().size(), 3U);
  EXPECT_EQ(row.keys()[0].caption, "Alpha");
  EXPECT_EQ(row.keys()[1].caption, "B key");
  EXPECT_FALSE(row.isOn(0));
  EXPECT_TRUE(row.isOn(1));

  row.mouseDown({10, 10}, false);
  EXPECT_EQ(plugin.paramValue(0), 1.0);
  row.mouseDown({102, 10}, false);  // the gap presses nothing
  EXPECT_EQ(plugin.paramValue(0), 1.0);
  EXPECT_EQ(plugin.paramValue(1), 1.0);
  row.mouseDown({110, 10}, false);
  EXPECT_EQ(plugin.paramValue(1), 0.0);
  row.mouseDown({10, 10}, false);  // twice: back to the first value
  EXPECT_EQ(plugin.paramValue(0), 0.0);

  struct Case {
    float x;
    uint32_t id;
  } answers[] = {{10, 0}, {103, 0}, {104.5F, 1}, {211, 1}, {213, 2}, {300, 2}};
  for (const Case& c : answers) {
    row.hover({c.x, 10});
    EXPECT_EQ(row.paramAt(), c.id) << c.x;
    EXPECT_EQ(row.help()->title, plugin.params.lookup(c.id)->name);
    EXPECT_EQ(row.help()->text, plugin.params.lookup(c.id)->help);
  }
}

TEST_F(TogglesTest, EveryPressIsOneClosedGesture) {
  Toggle toggle(plugin, 2, {0, 0, 100, 32});
  toggle.mouseDown({5, 5}, false);
  toggle.mouseDown({5, 5}, false);
  std::vector<ParamEventKind> kinds;
  std::vector<double> values;
  plugin.paramQueue.drain([&](const QueuedParamEvent& e) {
    kinds.push_back(e.kind);
    if (e.kind == ParamEventKind::value) values.push_back(e.value);
    return true;
  });
  using K = ParamEventKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::gestureBegin, K::value, K::gestureEnd, K::gestureBegin, K::value,
                                   K::gestureEnd}));
  EXPECT_EQ(values, (std::vector<double>{1.0, 0.0}));
}

TEST_F(TogglesTest, ARowWithoutKeysAnswersNothing) {
  const std::vector<KeyRow::KeySpec> unknown{{77, "ghost"}};
  Toggles row(plugin, {0, 0, 100, 32}, unknown);
  EXPECT_TRUE(row.keys().empty());
  row.hover({5, 5});
  row.mouseDown({5, 5}, false);
  EXPECT_FALSE(row.paramAt());
  EXPECT_FALSE(row.help());
}

TEST(FieldCard, NumberContentAndNoPointer) {
  Field card({16, 64, 848, 320}, 1, "Spectrum");
  EXPECT_EQ(card.numberText(), "01");
  EXPECT_FALSE(card.hittable());
  EXPECT_FALSE(card.help());
  const Rect s = card.contentRect();
  EXPECT_EQ((std::vector<float>{s.x, s.y, s.w, s.h}), (std::vector<float>{24, 90, 832, 286}));
  EXPECT_EQ(Field({0, 0, 10, 10}, 12, "x").numberText(), "12");
}

TEST(HeaderZoom, StepsWrapAfterTwo) {
  struct Case {
    double from, to;
  } cases[] = {{1.0, 1.5}, {1.5, 2.0},  {2.0, 0.75}, {0.75, 1.0},
               {1.2, 1.5}, {0.5, 0.75}, {3.0, 0.75}, {1.995, 0.75}};
  for (const Case& c : cases) EXPECT_EQ(nextZoomStep(c.from), c.to) << c.from;

  // Only the steps that fit the screen are offered.
  struct Fitting {
    double from;
    double largest;  // the largest step that fits
    double to;
  } fitting[] = {
      {1.0, 1.5, 1.5},  {1.5, 1.5, 0.75},   {2.0, 1.5, 0.75},
      {1.0, 1.0, 0.75}, {0.75, 0.75, 0.75}, {1.0, 0.5, 0.75},  // nothing fits: the smallest
      {0.75, 2.0, 1.0},
  };
  for (const Fitting& f : fitting)
    EXPECT_EQ(nextZoomStep(f.from, [&](double step) { return step <= f.largest; }), f.to)
        << f.from << " with " << f.largest << " fitting";
}

TEST(HeaderText, NameAndBrand) {
  EXPECT_EQ(headerName("qor Dunlo"), "Dunlo");
  EXPECT_EQ(headerName("Dunlo"), "Dunlo");
  EXPECT_EQ(headerName("qorDunlo"), "qorDunlo");
  EXPECT_EQ(brandFor("qor").word, "QOR");
  EXPECT_TRUE(brandFor("qor").secondLine.empty());
  EXPECT_EQ(brandFor("Oskel").word, "OSKEL");
  EXPECT_FALSE(brandFor("Oskel").secondLine.empty());
}

TEST(HeaderButtons, HelpTogglesHelpModeAndZoomCyclesThePluginZoom) {
  SwitchPlugin plugin;
  View view;
  view.reset(880, 600);
  Header& header = view.add(std::make_unique<Header>(plugin, view, Rect{0, 0, 880, 48}));
  EXPECT_EQ(header.name(), "Switches");
  view.mouseDown({880 - 100, 24}, false, false);  // help button
  view.mouseUp();
  EXPECT_TRUE(view.helpMode());
  view.mouseDown({880 - 100, 24}, false, false);  // the header has no help: works in help mode
  view.mouseUp();
  EXPECT_FALSE(view.helpMode());
  std::vector<double> zooms;
  for (int i = 0; i < 4; ++i) {
    view.mouseDown({880 - 40, 24}, false, false);
    view.mouseUp();
    zooms.push_back(plugin.zoom);
  }
  EXPECT_EQ(zooms, (std::vector<double>{1.5, 2.0, 0.75, 1.0}));
  view.mouseDown({880 - 76, 24}, false, false);  // between the buttons
  view.mouseDown({880 - 40, 4}, false, false);   // above the buttons' band
  EXPECT_EQ(plugin.zoom, 1.0);
  EXPECT_FALSE(view.helpMode());
}

}  // namespace
}  // namespace kit::ui
