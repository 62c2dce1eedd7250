// The editor's own context menu: where its levels go (inside the view, submenus beside
// their item, to the left near the right edge), what hovering and clicking do, and what
// it draws, read back from a real GL frame.
#include "GlTest.h"

#include <string>
#include <vector>

#include "kit/ui/view/ContextMenu.h"
#include "kit/ui/draw/Draw.h"
#include "kit/ui/draw/Fonts.h"
#include "kit/ui/draw/Theme.h"
#include "kit/ui/view/View.h"

namespace kit::ui {
namespace {

class ContextMenuGl : public GlTest {
protected:
  // Reset, a separator, two host entries (the second disabled), a submenu of two.
  static std::vector<MenuItem> sample(std::vector<std::string>* ran = nullptr) {
    auto note = [ran](std::string what) {
      return [ran, what] {
        if (ran) ran->push_back(what);
      };
    };
    return {entry("Reset to Off", note("reset")), separator(), entry("Automate", note("automate")),
            entry("Learn MIDI", note("learn"), false),
            submenu("More", {entry("Deep", note("deep")), header("Title")})};
  }
  static Point middle(const Rect& r) { return {r.x + r.w / 2.0F, r.y + r.h / 2.0F}; }
};

TEST_F(ContextMenuGl, LevelsStayInsideTheViewAndSubmenusOpenBesideTheirItem) {
  const float vw = 400.0F, vh = 300.0F;
  const float height = 10.0F + 26.0F * 4.0F + 9.0F;
  const struct {
    const char* what;
    Point at;
    Rect root;
    float submenuX;
    bool submenuLevelWithItem;  // else moved up to end 4 above the bottom
  } cases[] = {
      {"room on every side", {20, 30}, {20, 30, 150, height}, 20 + 150 - 2, true},
      {"near the right edge: the root ends 4 from it, the submenu opens to the left",
       {390, 30},
       {vw - 4 - 150, 30, 150, height},
       vw - 4 - 150 + 2 - 150,
       true},
      {"20 above the bottom: moved up to end 4 above it",
       {20, vh - 20},
       {20, vh - 4 - height, 150, height},
       168,
       false},
      {"at the top-left corner: 4 inside", {0, 0}, {4, 4, 150, height}, 4 + 150 - 2, true},
  };
  for (const auto& c : cases) {
    ContextMenu menu(sample(), c.at, vw, vh);
    menu.layout(vg);
    const MenuLevel& root = menu.levels()[0];
    EXPECT_EQ((std::vector<float>{root.rect.x, root.rect.y, root.rect.w, root.rect.h}),
              (std::vector<float>{c.root.x, c.root.y, c.root.w, c.root.h}))
        << c.what;
    ASSERT_EQ(root.itemRects.size(), 5U);
    EXPECT_EQ(root.itemRects[0].y, root.rect.y + 5) << c.what;
    EXPECT_EQ(root.itemRects[2].y, root.rect.y + 5 + 26 + 9) << "a separator is 9 high: " << c.what;

    menu.hover(middle(root.itemRects[4]));
    menu.layout(vg);
    ASSERT_EQ(menu.levels().size(), 2U) << c.what;
    const MenuLevel& sub = menu.levels()[1];
    EXPECT_EQ(sub.rect.x, c.submenuX) << c.what;
    EXPECT_EQ(sub.rect.h, 10.0F + 26.0F + 24.0F) << c.what;
    if (c.submenuLevelWithItem)
      EXPECT_EQ(sub.itemRects[0].y, menu.levels()[0].itemRects[4].y)
          << "first item level with its item: " << c.what;
    else
      EXPECT_EQ(sub.rect.y + sub.rect.h, vh - 4) << c.what;
  }
}

TEST_F(ContextMenuGl, WidthFollowsTheLongestLabelAndTheCheckColumn) {
  const std::string longLabel = "A rather long host entry for automation";
  const float text = textWidth(vg, longLabel, fonts::mono, 12.0F);
  ContextMenu plain({entry(longLabel, {})}, {10, 10}, 800, 600);
  ContextMenu checked({entry(longLabel, {}), check("Learn", true, {})}, {10, 10}, 800, 600);
  ContextMenu empty({}, {10, 10}, 800, 600);
  for (ContextMenu* m : {&plain, &checked, &empty}) m->layout(vg);
  EXPECT_FLOAT_EQ(plain.levels()[0].rect.w, text + 16 + 32);
  EXPECT_FLOAT_EQ(checked.levels()[0].rect.w, text + 32 + 32);
  EXPECT_EQ(empty.levels()[0].rect.w, 150.0F);
  EXPECT_EQ(empty.levels()[0].rect.h, 10.0F);
}

TEST_F(ContextMenuGl, OnlyAnEnabledEntryIsChosenAndItRunsAfterTheMenuIsGone) {
  std::vector<std::string> ran;
  ContextMenu menu(sample(&ran), {20, 30}, 400, 300);
  menu.layout(vg);
  const MenuLevel root = menu.levels()[0];
  const struct {
    const char* what;
    Point p;
    bool done;
  } cases[] = {
      {"the panel's margin", {root.rect.x + 2, root.rect.y + 2}, false},
      {"the separator", middle(root.itemRects[1]), false},
      {"a disabled entry", middle(root.itemRects[3]), false},
      {"a submenu (it opens by hovering)", middle(root.itemRects[4]), false},
  };
  for (const auto& c : cases) EXPECT_EQ(menu.click(c.p), c.done) << c.what;
  EXPECT_FALSE(menu.takeChosenAction()) << "nothing chosen yet";
  EXPECT_TRUE(menu.click(middle(root.itemRects[2])));
  EXPECT_TRUE(ran.empty()) << "the click only chooses";
  const auto action = menu.takeChosenAction();
  ASSERT_TRUE(action);
  action();
  EXPECT_EQ(ran, std::vector<std::string>{"automate"});

  // Through the View: the click closes the menu and hands the action over once.
  View view;
  view.reset(400, 300);
  view.openMenu(sample(&ran), {20, 30});
  view.mouseDown({5, 5}, false, false);  // outside: closes, nothing chosen
  EXPECT_FALSE(view.menuOpen());
  EXPECT_FALSE(view.takeChosenAction());
  auto fresh = std::make_unique<ContextMenu>(sample(&ran), Point{20, 30}, 400.0F, 300.0F);
  fresh->layout(vg);
  const Point reset = middle(fresh->levels()[0].itemRects[0]);
  view.openMenu(std::move(fresh));
  view.mouseDown(reset, false, false);
  EXPECT_FALSE(view.menuOpen());
  const auto chosen = view.takeChosenAction();
  ASSERT_TRUE(chosen);
  EXPECT_FALSE(view.takeChosenAction()) << "handed over once";
  chosen();
  EXPECT_EQ(ran.back(), "reset");
}

TEST_F(ContextMenuGl, HoverOpensOnlyEnabledSubmenusWithItemsAndLeavingClosesDeeperLevels) {
  ContextMenu menu(
      {submenu("Off", {entry("x", {})}, false), submenu("Empty", {}), submenu("On", {entry("y", {})})},
      {20, 30}, 400, 300);
  menu.layout(vg);
  const MenuLevel root = menu.levels()[0];
  menu.hover(middle(root.itemRects[0]));
  EXPECT_EQ(menu.levels().size(), 1U) << "disabled";
  menu.hover(middle(root.itemRects[1]));
  EXPECT_EQ(menu.levels().size(), 1U) << "no children";
  menu.hover(middle(root.itemRects[2]));
  EXPECT_EQ(menu.levels().size(), 2U);
  menu.hover({root.rect.x + 2, root.rect.y + 2});  // the root's margin: no item
  EXPECT_EQ(menu.levels().size(), 1U);
  EXPECT_EQ(menu.levels()[0].hovered, -1);
}

TEST_F(ContextMenuGl, DrawsThePanelTheHighlightAndTheChevron) {
  setCurrentTheme(nullptr);
  const Theme& theme = currentTheme();
  ContextMenu menu(sample(), {20, 30}, 400, 300);
  menu.layout(vg);
  menu.hover(middle(menu.levels()[0].itemRects[2]));  // "Automate"
  const Image image = render(400, 300, [&](NVGcontext* v) { menu.draw(v); });
  const MenuLevel& root = menu.levels()[0];
  const Rect automate = root.itemRects[2];
  const Rect more = root.itemRects[4];
  EXPECT_EQ(image.rgb(static_cast<int>(root.rect.x + 3), static_cast<int>(root.rect.y + 3)), 0x050505U)
      << "panel";
  EXPECT_EQ(image.rgb(static_cast<int>(root.rect.x - 2), static_cast<int>(root.rect.y + 20)), 0x000000U)
      << "nothing left of the panel";
  EXPECT_TRUE(
      near(image.rgb(static_cast<int>(automate.x + 1), static_cast<int>(automate.y + 13)), theme.accent))
      << "the highlight's accent bar";
  EXPECT_TRUE(near(image.rgb(static_cast<int>(automate.x + automate.w - 4), static_cast<int>(automate.y + 3)),
                   theme.accentDark))
      << "the highlight";
  int chevronInk = 0;
  for (int y = static_cast<int>(more.y + 8); y < static_cast<int>(more.y + 18); ++y)
    for (int x = static_cast<int>(more.x + more.w - 16); x < static_cast<int>(more.x + more.w - 8); ++x)
      chevronInk += image.rgb(x, y) != 0x050505U;
  EXPECT_GT(chevronInk, 4) << "the submenu's chevron";
}

}  // namespace
}  // namespace kit::ui
