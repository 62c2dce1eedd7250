// The preset browser on the switch plug-in (factory presets "Bright", "Dark" in "Bass",
// "Wide" in "Lead") with user files in a temporary folder: its geometry, the rows with
// their headers, clicks on stars and names, the wheel, Up and Down, the search edit, the
// favourites of other instances and the "Open..." key. Chips are laid out by a draw, so
// these run with none: the list starts below one row of chips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/widgets/PresetBrowser.h"
#include "kit/ui/view/View.h"
#include "tests/ui/PresetPlugin.h"

namespace kit::ui {
namespace {

// The view owns the browser and each build() replaces it, while plugin and state live on, so the
// open flag, search and scroll carry over to the new one. Tests write user presets before open(),
// because a browser that is already open keeps the entries it has read.
struct PresetBrowserTest : ::testing::Test {
  test::PresetPlugin plugin;
  BrowserState state;
  View view;
  PresetBrowser* browser = nullptr;

  void SetUp() override { build(880, 600); }
  // The reset drops the previous browser, so the pointer must be set again here. The margins are
  // 16 at the sides and below and 48 above: 880 by 600 leaves 848 by 536.
  void build(float w, float h) {
    view.reset(w, h);
    browser = &view.add(std::make_unique<PresetBrowser>(plugin, view, state, Rect{16, 48, w - 32, h - 64}));
  }
  void open() {
    state.open = true;
    browser->refresh();
  }
  void userPresets(int count) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "u%02d", i);
      plugin.writeUserPreset(name);
    }
  }
  // A row without an entry comes out in brackets, so a header reads "[Bass]" and a blank filler
  // row "[]".
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const BrowserRow& row : browser->rows()) out.push_back(row.entry ? row.text : "[" + row.text + "]");
    return out;
  }
  // The default 60 lands on the name and 10 on the star; 12 is half the row height of 24.
  Point inRow(size_t i, float dx = 60) {
    const Rect r = browser->rowRect(i, browser->layout());
    return {r.x + dx, r.y + 12};
  }
  static Point middle(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  // Brackets the click as one change, so that loading a preset becomes one undo step.
  void press(Point p) {
    plugin.beginChange();
    view.mouseDown(p, false, false);
    view.mouseUp();
    plugin.endAllChanges();
  }
};

TEST_F(PresetBrowserTest, At880By600ItHoldsFourColumnsOfSeventeenRows) {
  open();
  const BrowserLayout l = browser->layout();
  EXPECT_EQ(browser->bounds.w, 848);
  EXPECT_EQ(browser->bounds.h, 536);
  EXPECT_EQ(l.visibleColumns, 4);
  EXPECT_EQ(l.columnWidth, 204);
  EXPECT_EQ(l.listTop, 48 + 96);
  // 536 less the 96 above the list and 16 below leaves 424, room for 17 rows of 24 (408) but not
  // 18 (432).
  EXPECT_EQ(l.rowsPerColumn, 17);
  const Rect second = browser->rowRect(18, l);
  EXPECT_EQ((std::vector<float>{second.x, second.y, second.w, second.h}),
            (std::vector<float>{16 + 16 + 204, 48 + 96 + 24, 196, 24}));
  EXPECT_EQ(l.search.w, 320);
  EXPECT_GT(l.open.w, 0) << "room for the Open key left of Close";
  EXPECT_LT(l.open.x + l.open.w, l.close.x);
}

TEST_F(PresetBrowserTest, HeadersStartEveryCategoryAndNeverEndAColumn) {
  plugin.writeUserPreset("Mine");
  open();
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"[Bass]", "Bright", "Dark", "[Lead]", "Wide", "[User]", "Mine"}));
  state.search = "i";
  EXPECT_EQ(texts(), (std::vector<std::string>{"Bright", "Wide", "Mine"})) << "no headers with a search";
  state.search = "LEAD";
  EXPECT_EQ(texts(), (std::vector<std::string>{"Wide"})) << "the category matches, in any letter case";
  state.search = "nothing";
  EXPECT_TRUE(texts().empty());

  // Three rows a column (a short editor): "[Lead]" would be the last row of column 1.
  state.search.clear();
  build(880, 48 + 96 + 3 * 24 + 16 + 16);
  open();
  // Without a filler "[User]" would have index 5, the last row of the second column, so a blank
  // row takes that place and pushes the header to the top of the third.
  ASSERT_EQ(browser->layout().rowsPerColumn, 3);
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"[Bass]", "Bright", "Dark", "[Lead]", "Wide", "[]", "[User]", "Mine"}));
}

TEST_F(PresetBrowserTest, TheStarMarksAFavouriteAndTheNameLoads) {
  open();
  press(inRow(1, 10));  // Bright's star
  EXPECT_TRUE(plugin.library.isFavourite("Bright"));
  EXPECT_EQ(plugin.presetName, "") << "the star does not load";
  EXPECT_TRUE(browser->rows()[1].entry->favourite) << "entries read again";
  press(inRow(2));  // Dark's name
  EXPECT_EQ(plugin.presetName, "Dark");
  EXPECT_EQ(plugin.paramValue(1), 0.0);
  // One step after both presses: marking a favourite leaves none.
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U);
  EXPECT_TRUE(state.open) << "the browser stays open";
  press(inRow(0));  // a header
  EXPECT_EQ(plugin.presetName, "Dark");
}

TEST_F(PresetBrowserTest, FavouritesSetElsewhereShowAtTheNextOpening) {
  open();
  PresetLibrary other(plugin.library.folder());
  other.setFavourite("Wide", true);
  EXPECT_FALSE(browser->rows()[4].entry->favourite) << "read once per opening";
  // The refresh() while closed lets the browser see that it was shut, so that open() counts as a
  // new opening and not as a refresh of the running one.
  state.open = false;
  browser->refresh();
  open();
  EXPECT_TRUE(browser->rows()[4].entry->favourite);
  state.favouritesOnly = true;
  EXPECT_EQ(texts(), (std::vector<std::string>{"[Lead]", "Wide"}));
}

TEST_F(PresetBrowserTest, UpAndDownStepWithoutWrapAndKeepTheRowInView) {
  userPresets(80);  // 86 rows: six columns of 17, four visible
  open();
  // An empty name stands for no current preset: Down then takes the first and Up the last. Dark to
  // Wide passes over the "[Lead]" header.
  const struct {
    const char* from;
    KeyCommand key;
    const char* lands;
  } cases[] = {
      {"", KeyCommand::Down, "Bright"},   {"", KeyCommand::Up, "u79"},
      {"u79", KeyCommand::Down, "u79"},   {"Bright", KeyCommand::Up, "Bright"},
      {"Dark", KeyCommand::Down, "Wide"}, {"Wide", KeyCommand::Up, "Dark"},
  };
  for (const auto& c : cases) {
    plugin.presetName = c.from;
    view.keyCommand(c.key);
    EXPECT_EQ(plugin.presetName, c.lands) << c.from;
  }
  plugin.presetName = "";
  view.keyCommand(KeyCommand::Up);
  // u79 has index 85 and is alone in the sixth column; with four columns visible the scroll must
  // be 6 - 4 = 2.
  EXPECT_EQ(state.scroll, 2) << "the last column is in view";
  view.keyCommand(KeyCommand::Escape);
  EXPECT_FALSE(state.open);
}

TEST_F(PresetBrowserTest, TheWheelMovesByColumnsWithinTheListAndScrollFollowsTheRows) {
  userPresets(80);
  open();
  // Positive steps go back and negative ones forward, one column each, held between 0 and 2; zero
  // steps leave the scroll alone.
  const struct {
    float steps;
    int32_t scroll;
  } cases[] = {{1, 0}, {-1, 1}, {0, 1}, {-1, 2}, {-1, 2}, {1, 1}};
  for (const auto& c : cases) {
    browser->wheel(c.steps, false);
    EXPECT_EQ(state.scroll, c.scroll) << "after " << c.steps;
  }
  state.scroll = 2;
  state.search = "u7";  // ten rows: one column
  (void)browser->rows();
  // rows() is what corrects the scroll, hence the call above with its result dropped.
  EXPECT_EQ(state.scroll, 0) << "a narrower list brings the scroll back";
  state.search.clear();
  state.scroll = 2;
  build(1600, 600);  // eight visible columns hold them all
  open();
  (void)browser->rows();
  EXPECT_EQ(state.scroll, 0);
}

TEST_F(PresetBrowserTest, TheSearchNarrowsWhileTypingAndEnterKeepsIt) {
  userPresets(80);
  open();
  state.scroll = 1;
  press(middle(browser->layout().search));
  ASSERT_TRUE(view.editing());
  view.textInput("u7");
  EXPECT_EQ(texts().size(), 10U) << "narrowed before Enter";
  // Escape gives up the edit: the search from before it returns, and with it all 86 rows.
  view.keyCommand(KeyCommand::Escape);
  EXPECT_EQ(state.search, "");
  EXPECT_EQ(texts().size(), 86U);
  press(middle(browser->layout().search));
  view.textInput("\xc3\xa4");  // typed beyond ASCII: matched byte for byte
  view.keyCommand(KeyCommand::Enter);
  EXPECT_EQ(state.search, "\xc3\xa4");
  EXPECT_EQ(state.scroll, 0);
  EXPECT_TRUE(texts().empty());
}

TEST_F(PresetBrowserTest, OpenAsksForAFileAndLoadsItAsOneStep) {
  open();
  press(middle(browser->layout().open));
  ASSERT_TRUE(view.fileRequest);
  EXPECT_EQ(view.fileRequest->filterSpec, "*.txt");
  view.reset(880, 600);  // the browser is gone: the request holds only the plug-in
  ASSERT_TRUE(view.fileRequest) << "kept by a reset";
  const std::filesystem::path elsewhere = plugin.folder.path() / "elsewhere";
  const auto in = [&](std::string_view utf8) { return elsewhere / std::u8string(utf8.begin(), utf8.end()); };
  test::writeFile(in("B\xc3\xa4sse.txt"), "kit-state 1\nc=1\n");
  test::writeFile(in("notes.txt"), "c=1\n");
  test::writeFile(in("song.wav"), "kit-state 1\nc=1\n");
  const auto choose = [&](std::string_view file) {
    plugin.beginChange();
    view.fileRequest->onChosen(in(file));
    plugin.endChange();
  };
  test::writeFile(in("BASS.TXT"), "kit-state 1\nc=1\nb=1\n");
  const struct {
    const char* file;
    const char* loads;  // the preset name afterwards, empty when refused
    const char* said;   // under the bar, empty when loaded
  } cases[] = {
      {"notes.txt", "", "Not loaded: \"notes.txt\": no \"kit-state 1\" header"},
      {"song.wav", "", "Not loaded: \"song.wav\": not a \".txt\" file with a name"},
      {"gone.txt", "", "Not loaded: \"gone.txt\": no such file"},
      {"B\xc3\xa4sse.txt", "B\xc3\xa4sse", ""},
      {"BASS.TXT", "BASS", ""},  // the dialog's filter offers any letter case
  };
  size_t steps = 0;
  for (const auto& c : cases) {
    state.notice.clear();
    plugin.presetName.clear();
    plugin.set(2, 0.0);
    plugin.history.clear();
    choose(c.file);
    const bool loads = *c.loads != '\0';
    EXPECT_EQ(plugin.paramValue(2), loads ? 1.0 : 0.0) << c.file;
    EXPECT_EQ(plugin.presetName, c.loads) << c.file;
    EXPECT_EQ(state.notice, c.said) << c.file;
    EXPECT_EQ(plugin.history.undoSteps().size(), loads ? 1U : 0U) << c.file;
    steps += loads;
  }
  EXPECT_EQ(steps, 2U);
  EXPECT_TRUE(plugin.library.listUserPresets().empty()) << "nothing saved into the folder";
}

// Files in the preset folder that are not state texts (a pack's "README.txt") are not
// listed, so stepping never stops at them; the line under the list names them and why.
TEST_F(PresetBrowserTest, FilesThatCannotLoadAreLeftOutAndNamedWithTheReason) {
  plugin.writeUserPreset("Alpha");
  plugin.writeUserPreset("README", "This pack holds five presets.\n");
  plugin.writeUserPreset("Zulu");
  open();
  EXPECT_EQ(texts(), (std::vector<std::string>{"[Bass]", "Bright", "Dark", "[Lead]", "Wide", "[User]",
                                               "Alpha", "Zulu"}));
  EXPECT_EQ(browser->leftOutLine(), "Left out: \"README.txt\" (no \"kit-state 1\" header)");
  EXPECT_EQ(browser->layout().listBottom, 48 + 536 - 16 - 24) << "one row under the list for the line";
  plugin.presetName = "Wide";
  for (const char* expected : {"Alpha", "Zulu", "Zulu"}) {
    view.keyCommand(KeyCommand::Down);
    EXPECT_EQ(plugin.presetName, expected);
  }
  view.keyCommand(KeyCommand::Up);
  EXPECT_EQ(plugin.presetName, "Alpha");

  // One removed while the browser is open: stepped over, and a press on its row says why.
  std::filesystem::remove(plugin.presetFile("Zulu"));
  plugin.presetName = "Wide";
  view.keyCommand(KeyCommand::Down);
  EXPECT_EQ(plugin.presetName, "Alpha");
  view.keyCommand(KeyCommand::Down);
  EXPECT_EQ(plugin.presetName, "Alpha") << "nothing after it loads";
  press(inRow(7));
  EXPECT_EQ(plugin.presetName, "Alpha");
  EXPECT_EQ(state.notice, "Not loaded: \"Zulu\": no such file");
  plugin.writeUserPreset("Zulu");

  plugin.writeUserPreset("Notes", "");
  state.open = false;
  browser->refresh();
  open();
  EXPECT_EQ(
      browser->leftOutLine(),
      "Left out, 2 files: \"Notes.txt\" (no \"kit-state 1\" header); \"README.txt\" (no \"kit-state 1\" "
      "header)");
}

// The first press after typing in the search acts at once: on a row it loads what the
// committed search shows there.
TEST_F(PresetBrowserTest, APressOnARowRightAfterTypingInTheSearchLoadsIt) {
  open();
  press(middle(browser->layout().search));
  ASSERT_TRUE(view.editing());
  view.textInput("wi");
  press(inRow(0));
  EXPECT_FALSE(view.editing());
  EXPECT_EQ(state.search, "wi") << "committed";
  EXPECT_EQ(plugin.presetName, "Wide");
  EXPECT_EQ(plugin.history.undoSteps().size(), 1U) << "the load is one step";
}

}  // namespace
}  // namespace kit::ui
