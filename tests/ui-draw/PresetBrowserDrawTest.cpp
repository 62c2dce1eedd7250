// The preset browser drawn with real fonts: names longer than their row are cut to it
// with an ellipsis and show whole, over the next column, while hovered.
#include "GlTest.h"

#include <memory>
#include <string>

#include "kit/ui/widgets/PresetBrowser.h"
#include "kit/ui/view/View.h"
#include "tests/ui/PresetPlugin.h"

namespace kit::ui {
namespace {

constexpr uint32_t panel = 0x050505;

class PresetBrowserDraw : public GlTest {
protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    plugin.writeUserPreset(longName);
    plugin.writeUserPreset("Short");
    view.reset(880, 600);
    browser = &view.add(std::make_unique<PresetBrowser>(plugin, view, state, Rect{16, 48, 848, 536}));
    state.open = true;
    browser->refresh();
    frame();  // lays out the chips
  }
  Image frame() {
    return render(880, 600, [&](NVGcontext* v) { view.draw(v, 0.0); });
  }
  // Pixels that differ from the panel in a strip of the row's text height.
  static int inked(const Image& image, float fromX, float toX, Rect row) {
    int n = 0;
    for (int y = static_cast<int>(row.y) + 6; y < static_cast<int>(row.y + row.h) - 6; ++y)
      for (int x = static_cast<int>(fromX); x < static_cast<int>(toX); ++x) n += image.rgb(x, y) != panel;
    return n;
  }
  size_t rowOf(const std::string& name) {
    const auto rows = browser->rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].entry && rows[i].entry->name == name) return i;
    ADD_FAILURE() << name << " is not listed";
    return 0;
  }

  const std::string longName = "Very Long Preset Name For A Phone Speaker";
  test::PresetPlugin plugin;
  BrowserState state;
  View view;
  PresetBrowser* browser = nullptr;
};

TEST_F(PresetBrowserDraw, ALongNameIsCutToItsRowAndShowsWholeWhileHovered) {
  const BrowserLayout l = browser->layout();
  const Rect row = browser->rowRect(rowOf(longName), l);
  const Rect shortRow = browser->rowRect(rowOf("Short"), l);
  ASSERT_EQ(row.x, shortRow.x) << "both in the first column";
  const float nextColumn = row.x + l.columnWidth;

  const Image idle = frame();
  EXPECT_GT(inked(idle, row.x + 24, row.x + row.w - 6, row), 100) << "the cut name";
  EXPECT_EQ(inked(idle, row.x + row.w, nextColumn + 160, row), 0) << "nothing runs into the next column";

  view.mouseMove({row.x + 80, row.y + 12}, false);
  const Image hovered = frame();
  EXPECT_GT(inked(hovered, nextColumn, nextColumn + 100, row), 100) << "the whole name while hovered";

  // A short name hovered stays in its row.
  view.mouseMove({shortRow.x + 80, shortRow.y + 12}, false);
  const Image shortHovered = frame();
  EXPECT_EQ(inked(shortHovered, row.x + row.w, nextColumn + 160, row), 0);
  EXPECT_EQ(inked(shortHovered, shortRow.x + row.w, nextColumn + 160, shortRow), 0);
}

}  // namespace
}  // namespace kit::ui
