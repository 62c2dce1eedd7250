// The preset bar on the switch plug-in with three factory presets, driven through the
// View as the window drives it (a change opened at every press, closed at the release):
// its cells, stepping, saving through the edit, and the history keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/widgets/PresetBar.h"
#include "kit/ui/view/View.h"
#include "tests/ui/PresetPlugin.h"

namespace kit::ui {
namespace {

using Cell = PresetBar::Cell;

struct PresetBarTest : ::testing::Test {
  test::PresetPlugin plugin;
  BrowserState browser;
  View view;
  PresetBar* bar = nullptr;

  void SetUp() override {
    view.reset(880, 600);
    bar = &view.add(std::make_unique<PresetBar>(plugin, view, browser, Rect{232, 8, 880 - 360, 32}));
  }
  static Point middle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  // A left press and release, as the window brackets them.
  void click(Point p) {
    plugin.beginChange();
    view.mouseDown(p, false, false);
    view.mouseUp();
    plugin.endAllChanges();
  }
  void click(Cell cell) { click(middle(bar->cellRect(cell))); }
  void step(int direction, int times = 1) {
    for (int i = 0; i < times; ++i) click(direction < 0 ? Cell::previous : Cell::next);
  }
};

TEST_F(PresetBarTest, CellsAreLaidOutFromTheRightEdge) {
  const float r = 232 + 520;
  const struct {
    bool randomises;
    std::vector<std::pair<Cell, Rect>> cells;
  } cases[] = {
      {false,
       {{Cell::copy, {r - 52, 8, 52, 32}},
        {Cell::ab, {r - 100, 8, 40, 32}},
        {Cell::redo, {r - 160, 8, 52, 32}},
        {Cell::undo, {r - 220, 8, 52, 32}},
        {Cell::save, {r - 280, 8, 52, 32}},
        {Cell::previous, {232, 8, 28, 32}},
        {Cell::name, {268, 8, 160, 32}},
        {Cell::next, {r - 280 - 36, 8, 28, 32}},
        {Cell::dice, {}}}},
      {true,
       {{Cell::mutate, {r - 64, 8, 64, 32}},
        {Cell::dice, {r - 124, 8, 52, 32}},
        {Cell::copy, {r - 184, 8, 52, 32}},
        {Cell::ab, {r - 232, 8, 40, 32}},
        {Cell::redo, {r - 292, 8, 52, 32}},
        {Cell::undo, {r - 352, 8, 52, 32}},
        {Cell::save, {r - 412, 8, 52, 32}},
        {Cell::name, {268, 8, r - 412 - 44 - 268, 32}}}},
  };
  for (const auto& c : cases) {
    plugin.randomises = c.randomises;
    for (const auto& [cell, want] : c.cells) {
      const Rect got = bar->cellRect(cell);
      EXPECT_EQ((std::vector<float>{got.x, got.y, got.w, got.h}),
                (std::vector<float>{want.x, want.y, want.w, want.h}))
          << "cell " << static_cast<int>(cell) << (c.randomises ? " with Dice and Mutate" : "");
    }
    const std::string help = bar->help()->text;
    EXPECT_EQ(help.find("Dice makes") != std::string::npos, c.randomises);
  }
}

TEST_F(PresetBarTest, ArrowsStepThroughEveryPresetAndWrap) {
  plugin.writeUserPreset("Dark");  // a user file under a factory preset's name
  plugin.writeUserPreset("Zed");
  plugin.writeUserPreset("alpha");
  // Stepping order: Bright, Dark, Wide, then the user files in byte order: Dark, Zed, alpha.
  // Both Darks are found as the factory one, so ">" from either lands on Wide.
  const struct {
    const char* from;
    int direction, times;
    const char* lands;
  } cases[] = {
      {"", +1, 1, "Bright"},      {"", -1, 1, "alpha"},      {"alpha", +1, 1, "Bright"},
      {"Bright", -1, 1, "alpha"}, {"Bright", +1, 2, "Wide"}, {"Dark", +1, 1, "Wide"},
      {"Wide", +1, 1, "Dark"},    {"Dark", +1, 2, "Dark"},   {"not a preset", -1, 1, "alpha"},
  };
  for (const auto& c : cases) {
    plugin.presetName = c.from;
    step(c.direction, c.times);
    EXPECT_EQ(plugin.presetName, c.lands) << "from '" << c.from << "' " << c.times << " x " << c.direction;
  }
  // One arrow press is one undo step.
  plugin.presetName = "Dark";
  plugin.history.clear();
  step(-1);
  EXPECT_EQ(plugin.presetName, "Bright");
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U);
}

// A file of the preset folder that is no state text ("README.txt") is not a preset: the
// arrows step over it both ways instead of stopping at it.
TEST_F(PresetBarTest, TheArrowsNeverStopAtAFileThatCannotLoad) {
  plugin.writeUserPreset("Alpha");
  plugin.writeUserPreset("README", "Five presets for bass.\n");
  plugin.writeUserPreset("Zulu");
  plugin.presetName = "Wide";
  for (const char* expected : {"Alpha", "Zulu", "Bright"}) {
    step(+1);
    EXPECT_EQ(plugin.presetName, expected);
  }
  for (const char* expected : {"Zulu", "Alpha", "Wide"}) {
    step(-1);
    EXPECT_EQ(plugin.presetName, expected);
  }
}

TEST_F(PresetBarTest, SaveAsksForANameThroughTheEdit) {
  plugin.presetName = "Bright";
  const struct {
    const char* what;
    std::vector<std::string> typed;  // "<Enter>", "<Esc>", "<Back>", "<Undo>" are keys and presses
    const char* file;                // the stem written, or empty for none
    const char* shown;               // the preset name afterwards
  } cases[] = {
      {"typed and Enter", {"Mine", "<Enter>"}, "Mine", "Mine"},
      {"Escape saves nothing", {"Other", "<Esc>"}, "", "Bright"},
      {"a press on Undo saves first, then is an Undo (nothing to undo here)",
       {"Pressed", "<Undo>"},
       "Pressed",
       "Pressed"},
      {"a comma is a period, a 17th character is ignored",
       {"a,b345678901234567", "<Enter>"},
       "a.b3456789012345",
       "a.b3456789012345"},
      {"letters in any language; Backspace takes a whole one",
       {"B\xc3\xa4sse \xe4\xbd\x8e", "<Back>", "<Enter>"},
       "B\xc3\xa4sse",
       "B\xc3\xa4sse"},
      {"control bytes and broken sequences are not typed",
       {"x\x01y\xc3(z\xef\xbf\xbd", "<Enter>"},
       "xy(z",
       "xy(z"},
      {"Backspace before typing clears the name", {"<Back>", "New", "<Enter>"}, "New", "New"},
  };
  for (const auto& c : cases) {
    plugin.presetName = "Bright";
    std::filesystem::remove_all(plugin.folder.path() / "presets");
    click(Cell::save);
    ASSERT_TRUE(view.editing()) << c.what;
    EXPECT_EQ(view.editText(), "Bright") << c.what;
    for (const std::string& t : c.typed) {
      if (t == "<Enter>")
        view.keyCommand(KeyCommand::Enter);
      else if (t == "<Esc>")
        view.keyCommand(KeyCommand::Escape);
      else if (t == "<Back>")
        view.keyCommand(KeyCommand::Backspace);
      else if (t == "<Undo>")
        click(Cell::undo);
      else
        view.textInput(t);
    }
    EXPECT_FALSE(view.editing()) << c.what;
    const std::vector<std::string> users = plugin.library.listUserPresets();
    EXPECT_EQ(users,
              std::string(c.file).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.file})
        << c.what;
    EXPECT_EQ(plugin.presetName, c.shown) << c.what;
  }
  EXPECT_TRUE(plugin.history.undoSteps().empty()) << "saving is no undo step";
}

// A name Save cannot take keeps the edit open (on Enter, Tab or a press elsewhere) with the
// text selected, says why under the bar, and writes nothing; another try saves.
TEST_F(PresetBarTest, EveryRefusedNameKeepsTheEditOpenAndSaysWhy) {
  const struct {
    const char* typed;
    const char* ending;  // "<Enter>", "<Tab>" or "<Press>" (on Redo)
    const char* said;
  } cases[] = {
      {" Dark.", "<Tab>", "Not saved: \" Dark.\" is a factory preset's name"},
      {"Wide", "<Press>", "Not saved: \"Wide\" is a factory preset's name"},
      {"???", "<Enter>", "Not saved: \"???\" holds nothing a file name can keep"},
      {"...", "<Enter>", "Not saved: \"...\" holds nothing a file name can keep"},
      {"CON", "<Enter>", "Not saved: \"CON\" is a name Windows keeps for a device"},
      {"nul.txt", "<Press>", "Not saved: \"nul.txt\" is a name Windows keeps for a device"},
      {"Aux", "<Tab>", "Not saved: \"Aux\" is a name Windows keeps for a device"},
      {"Prn", "<Enter>", "Not saved: \"Prn\" is a name Windows keeps for a device"},
      {"", "<Enter>", "Not saved: a preset needs a name"},
  };
  for (const auto& c : cases) {
    plugin.presetName = "Mine";
    browser.notice.clear();
    click(Cell::save);
    view.keyCommand(KeyCommand::Backspace);  // empties the selected name
    view.textInput(c.typed);
    if (std::string_view(c.ending) == "<Press>")
      click(Cell::redo);
    else
      view.keyCommand(std::string_view(c.ending) == "<Tab>" ? KeyCommand::Tab : KeyCommand::Enter);
    ASSERT_TRUE(view.editing()) << c.typed;
    EXPECT_EQ(view.editText(), c.typed) << "asked again with the text";
    EXPECT_EQ(browser.notice, c.said);
    EXPECT_GT(browser.noticeSeconds, 0.0) << c.typed;
    EXPECT_TRUE(plugin.library.listUserPresets().empty()) << c.typed;
    EXPECT_EQ(plugin.presetName, "Mine") << c.typed;
    view.textInput("Darker");  // the text is selected again: typing replaces it
    view.keyCommand(KeyCommand::Enter);
    EXPECT_FALSE(view.editing()) << c.typed;
    EXPECT_EQ(plugin.library.listUserPresets(), std::vector<std::string>{"Darker"}) << c.typed;
    std::filesystem::remove(plugin.presetFile("Darker"));
  }

  // Endings that are no answer to the edit (the focus leaving, say) save nothing and say why.
  click(Cell::save);
  view.textInput("Dark");
  view.endEdit(true);
  EXPECT_FALSE(view.editing());
  EXPECT_EQ(browser.notice, "Not saved: \"Dark\" is a factory preset's name");
  EXPECT_TRUE(plugin.library.listUserPresets().empty());
}

TEST_F(PresetBarTest, TheNameTogglesTheBrowserExceptWhileEditing) {
  click(Cell::name);
  EXPECT_TRUE(browser.open);
  click(Cell::name);
  EXPECT_FALSE(browser.open);
  click(Cell::save);
  click(Cell::name);  // the caret stays, the browser too
  EXPECT_TRUE(view.editing());
  EXPECT_FALSE(browser.open);
}

TEST_F(PresetBarTest, HistoryKeysRecordNothingThemselves) {
  plugin.set(0, 1.0);
  plugin.history.pushUndo(plugin.takeSnapshot());
  plugin.set(0, 0.0);
  click(Cell::undo);
  EXPECT_EQ(plugin.paramValue(0), 1.0);
  EXPECT_TRUE(plugin.history.undoSteps().empty());
  click(Cell::redo);
  EXPECT_EQ(plugin.paramValue(0), 0.0);
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U);
  click(Cell::copy);
  click(Cell::ab);
  EXPECT_TRUE(plugin.playingB);
  EXPECT_TRUE(plugin.history.undoSteps().empty()) << "B's own history";
  click(Cell::dice);  // not offered: nothing happens
  EXPECT_EQ(plugin.paramValue(2), 0.0);
  plugin.randomises = true;
  click(Cell::dice);
  EXPECT_EQ(plugin.paramValue(2), 1.0);
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U) << "Dice is one step";
}

}  // namespace
}  // namespace kit::ui
