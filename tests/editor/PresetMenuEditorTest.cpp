// The context menu, the preset bar and the preset browser in real editors under X:
// right-clicks through XTest on the test plug-in's toggle with the test host offering
// "clap.context-menu/1", only the draft id, or neither; host actions that resize or
// destroy the editor; and Dunlo.clap with its bar and browser, photographed by the
// capture tool (KIT_SHOT_MENU, KIT_SHOT_BROWSER) and probed by pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/ui/view/MenuItem.h"
#include "kit/ui/view/ParamMenu.h"
#include "kit/ui/window/Window.h"
#include "product/Dunlo.h"
#include "product/DunloParams.h"
#include "tests/PngFile.h"
#include "tests/editor/DunloModuleRig.h"
#include "tests/editor/EditorRig.h"
#include "tests/state/TempFolder.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/testplugin/TestPluginEditor.h"

namespace kit::editortest {
namespace {

using testplugin::mode;
using testplugin::modeToggleRect;

// The toggle's middle, where the menu's top-left corner opens.
constexpr int toggleX = 116, toggleY = 128;
// Items of the root level: 5 below the top, entries 26 high, separators 9.
constexpr int resetY = toggleY + 5 + 13;
constexpr int firstHostItemY = toggleY + 5 + 26 + 9 + 13;

class MenuEditor : public OpenEditor {
protected:
  void rightClickToggle() {
    rig->input->click(toggleX, toggleY, 3);
    rig->run();
  }
};

TEST_F(MenuEditor, RightClickOpensTheMenuAndResetIsOneStepUnderEveryHostOffer) {
  rig->host.menuEntries = {"Automate"};
  const struct {
    const char* what;
    bool current, draft;
    size_t populates;
  } cases[] = {{"clap.context-menu/1", true, false, 1},
               {"only the draft id", false, true, 1},
               {"neither", false, false, 0}};
  for (const auto& c : cases) {
    rig->host.offer(host::HostExtension::contextMenu, c.current);
    rig->host.offer(host::HostExtension::contextMenuDraft, c.draft);
    rig->host.clearCalls();
    rig->plugin->set(mode, 1.0);
    rig->host.mirror().rescan(CLAP_PARAM_RESCAN_VALUES);  // as after a state load: the host re-reads
    rig->plugin->history.clear();
    rightClickToggle();
    ASSERT_TRUE(view().menuOpen()) << c.what;
    EXPECT_TRUE(rig->parent->focusIsChild()) << "the menu holds the keyboard: " << c.what;
    EXPECT_EQ(rig->host.count("context-menu.populate"), c.populates) << c.what;
    rig->input->click(toggleX + 40, resetY);
    rig->run();
    EXPECT_FALSE(view().menuOpen()) << c.what;
    EXPECT_EQ(rig->plugin->paramValue(mode), 0.0) << "reset to the default: " << c.what;
    EXPECT_EQ(rig->plugin->history.undoSteps().size(), 1U) << c.what;
    EXPECT_EQ(drainGestures(*rig->plugin), std::make_pair(1, 1)) << c.what;
    EXPECT_EQ(rig->parent->focusWindow(), rig->parent->handle()) << "the focus goes back: " << c.what;
    EXPECT_EQ(rig->host.count("context-menu.popup"), 0U);
  }
}

TEST_F(MenuEditor, AHostEntryIsPerformedOnItsParameterAndEscapeClosesTheMenu) {
  rig->host.menuEntries = {"Automate", "Learn"};
  rightClickToggle();
  rig->input->click(toggleX + 40, firstHostItemY + 26);  // "Learn"
  rig->run();
  const auto performs = rig->host.callsNamed("context-menu.perform");
  ASSERT_EQ(performs.size(), 1U);
  EXPECT_EQ(performs[0].arg(0), CLAP_CONTEXT_MENU_TARGET_KIND_PARAM);
  EXPECT_EQ(performs[0].arg(1), mode);
  EXPECT_EQ(performs[0].arg(2), 1);

  rightClickToggle();
  ASSERT_TRUE(view().menuOpen());
  rig->input->key("Escape");
  rig->run();
  EXPECT_FALSE(view().menuOpen());
  EXPECT_EQ(rig->parent->focusWindow(), rig->parent->handle());
  EXPECT_EQ(rig->host.count("context-menu.perform"), 1U);
}

TEST_F(MenuEditor, AHostActionMayResizeOrDestroyTheEditor) {
  rig->host.menuEntries = {"Zoom", "Close"};
  rig->host.onPerform = [this](const clap_context_menu_target_t*, clap_id action) {
    if (action == 0) rig->plugin->setZoom(1.5);  // asks the host, which resizes the window
    if (action == 1) rig->session->close();
  };
  rightClickToggle();
  rig->input->click(toggleX + 40, firstHostItemY);
  rig->run(200);
  ASSERT_NE(rig->plugin->window, nullptr);
  EXPECT_EQ(rig->window().nativeWidth(), 600U);
  EXPECT_FALSE(view().menuOpen());

  rig->input->click(static_cast<int>(toggleX * 1.5), static_cast<int>(toggleY * 1.5), 3);
  rig->run();
  ASSERT_TRUE(view().menuOpen());
  rig->input->click(static_cast<int>(toggleX * 1.5) + 40,
                    static_cast<int>((firstHostItemY + 26 - 13) * 1.5 + 18));
  rig->run(200);
  EXPECT_EQ(rig->plugin->window, nullptr) << "the editor went inside perform, and nothing touched it after";
  EXPECT_EQ(rig->host.count("context-menu.perform"), 2U);
}

// ---- Dunlo -----------------------------------------------------------------------

TEST(DunloMenu, ResetEntriesReadTheDefaultsAsTheirValueTexts) {
  host::Host host;
  host.offerNone();
  qor::Dunlo dunlo(host.clapHost());
  const struct {
    uint32_t id;
    const char* label;
  } cases[] = {{qor::frequency, "Reset to 100 Hz"}, {qor::sub, "Reset to 0.0 dB"}, {qor::hq, "Reset to Off"}};
  for (const auto& c : cases) {
    const auto items = kit::ui::paramMenu(dunlo, c.id);
    ASSERT_EQ(items.size(), 1U) << "a host without the extension adds nothing";
    EXPECT_EQ(items[0].label, c.label);
  }
}

using test::loadPng;
using test::Png;

class DunloPresets : public DunloModule {
protected:
  void TearDown() override {
    DunloModule::TearDown();
    for (const char* name : {"KIT_SHOT_MENU", "KIT_SHOT_BROWSER"}) ::unsetenv(name);
  }
};

TEST_F(DunloPresets, TheMenuIsPhotographedWithItsEdgesAndTheSubmenuOpensBesideIt) {
  const std::filesystem::path shot = presets.path() / "menu.png";
  ::setenv("KIT_SHOT_MENU", shot.c_str(), 1);
  host.onPopulate = [](const clap_context_menu_target_t*, const clap_context_menu_builder_t* b) {
    const clap_context_menu_entry_t automate{"Automate", true, 0};
    const clap_context_menu_submenu_t more{"More", true};
    const clap_context_menu_check_entry_t learn{"Learn", true, true, 1};
    b->add_item(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &automate);
    b->add_item(b, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &more);
    b->add_item(b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &learn);
    b->add_item(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
    return true;
  };
  const int x = 476, y = 426 + 16;  // the Delta toggle; its menu opens here
  input->click(x, y, 3);
  session->run(100);
  input->move(x + 2, y + 2);  // within the panel's margin: a second frame, nothing highlighted
  session->run(100);
  const Png png = loadPng(shot);
  ASSERT_EQ(png.w, 880) << "no menu screenshot";
  EXPECT_EQ(png.rgb(x + 75, y + 3), 0x050505U) << "the panel's top";
  EXPECT_EQ(png.rgb(x + 150 - 3, y + 60), 0x050505U) << "inside its right edge";
  EXPECT_NE(png.rgb(x + 150 + 2, y + 60), 0x050505U) << "beyond its right edge";
  EXPECT_EQ(png.rgb(x + 75, y + 5 + 26 + 4), 0x2F2B28U) << "the separator under Reset";
  EXPECT_NE(png.rgb(x + 150 - 5 - 12, y + 5 + 26 + 9 + 26 + 13), 0x050505U) << "the submenu's chevron";

  // Hovering "More" opens its level to the right, overlapping by 2.
  input->move(x + 40, y + 5 + 26 + 9 + 26 + 13);
  session->run(120);
  EXPECT_EQ(parent->pixel(x + 150 + 60, y + 5 + 26 + 9 + 26 + 3), (host::Pixel{5, 5, 5})) << "the submenu";
  input->key("Escape");
  session->run(100);
}

TEST_F(DunloPresets, TheBarStepsAndTheBrowserIsPhotographedWithItsRowsAndStars) {
  test::writeFile(presets.path() / "audio.oskel.dunlo" / "favourites.list", "808 Growl\n");
  // The bar at 880: "<" at 232, the name field 268 to 428, ">" at 436.
  input->click(436 + 14, 24);
  session->run(100);
  EXPECT_EQ(presetName(), "808 Phone") << "the first factory preset";
  input->click(232 + 14, 24);
  session->run(100);
  EXPECT_EQ(presetName(), "Club And Phone") << "wrapped back to the last";
  input->click(436 + 14, 24);
  input->click(436 + 14, 24);  // at once: a quick second press steps too
  session->run(100);
  EXPECT_EQ(presetName(), "808 Growl");

  const std::filesystem::path shot = presets.path() / "browser.png";
  ::setenv("KIT_SHOT_BROWSER", shot.c_str(), 1);
  input->click(268 + 80, 24);
  session->run(100);
  input->move(600, 580);  // a second frame, the pointer over no row
  session->run(100);
  const Png png = loadPng(shot);
  ASSERT_EQ(png.w, 880) << "no browser screenshot";
  // Rows start at y 144, 24 high, in columns 204 wide from x 32: "808" (a header), "808 Phone",
  // "808 Growl", ...; "Mix" would end the first column, so it starts the second.
  EXPECT_EQ(png.rgb(24, 300), 0x050505U) << "the panel";
  EXPECT_EQ(png.rgb(400, 136), 0x2F2B28U) << "the line above the list";
  EXPECT_EQ(png.rgb(32 + 12, 144 + 36), 0x7A736BU) << "an empty star";
  const uint32_t lit = png.rgb(32 + 12, 144 + 60);
  EXPECT_GT(((lit >> 16) & 0xFF) + ((lit >> 8) & 0xFF) + (lit & 0xFF), 3U * 0x7A) << "a favourite's star";
  EXPECT_EQ(png.rgb(32 + 12, 144 + 16 * 24 + 12), 0x050505U) << "the spacer row at the column's end";
  EXPECT_EQ(png.rgb(32 + 204 + 12, 144 + 36), 0x7A736BU) << "the second column's first preset";

  // The bar's cells above it: keys in their face colour, the name field outlined while the
  // browser is open.
  const struct {
    const char* cell;
    int x;
    uint32_t face;
  } cells[] = {{"<", 232 + 4, 0x2A2724},    {"name", 268 + 20, 0x050505}, {"name's outline", 268, 0x7A736B},
               {"Save", 472 + 4, 0x2A2724}, {"Undo", 532 + 4, 0x2A2724},  {"A/B", 652 + 20, 0x2A2724},
               {"copy", 700 + 4, 0x2A2724}};
  for (const auto& c : cells) EXPECT_EQ(png.rgb(c.x, 8 + 6), c.face) << c.cell;

  // A click on a name loads it; the browser stays open.
  input->click(32 + 80, 144 + 72 + 12);  // "Deep Sub Lift"
  session->run(100);
  EXPECT_EQ(presetName(), "Deep Sub Lift");
  input->click(268 + 80, 24);  // the name closes it again
  session->run(100);
  EXPECT_EQ(parent->pixel(8, 300), (host::Pixel{18, 17, 16})) << "closed: the background again";
}

TEST_F(DunloPresets, ANameInAnyLanguageDrawsInTheBar) {
  // The name field's text, 276 on at the bar's middle (y 24): the pixels of a name in
  // Chinese are the system font's glyphs, not the missing-glyph boxes of a code point no
  // font has; the Latin part draws as before.
  int amount = 10;  // a changed value has the editor draw again
  const auto nameCells = [&](const std::string& name) {
    EXPECT_TRUE(instance->loadState("kit-state 1\namount=" + std::to_string(++amount) +
                                    "\ntext.kit.preset=" + name + "\n"));
    session->run(150);
    EXPECT_EQ(presetName(), name);
    std::vector<host::Pixel> out;
    for (int y = 14; y < 35; ++y)
      for (int x = 272; x < 372; ++x) out.push_back(parent->pixel(x, y));
    return out;
  };
  const auto differing = [](const std::vector<host::Pixel>& a, const std::vector<host::Pixel>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += !(a[i] == b[i]);
    return n;
  };
  const auto chinese = nameCells("\xE4\xBD\x8E\xE9\x9F\xB3 Bass");
  const auto boxes = nameCells("\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD Bass");
  const auto latin = nameCells("Bass");
  EXPECT_GT(differing(chinese, boxes), 40) << "the name draws as boxes";
  EXPECT_GT(differing(chinese, latin), 40);
}

// Two instances (two tracks) on one preset folder, each starring a preset in its own
// browser: both stars stay in "favourites.list", and a browser opened again shows the
// other instance's star too.
TEST_F(DunloPresets, StarsFromTwoInstancesAreBothKept) {
  host::Host otherHost;
  std::string error;
  auto other = host::PluginInstance::create(*module, otherHost.clapHost(), error);
  ASSERT_TRUE(other) << error;
  auto otherParent = host::ParentWindow::open(880, 600, 0, 900);
  ASSERT_TRUE(otherParent);
  auto otherSession = std::make_unique<host::EditorSession>(otherHost, other->plugin());
  followParent(*otherSession, otherParent);
  host::SyntheticInput otherInput(*otherParent);
  ASSERT_TRUE(otherSession->open(otherParent->handle()));
  otherSession->run(300);

  // Rows of the open browser start at y 144, 24 high: "808" (a header), "808 Phone",
  // "808 Growl"; the star sits 12 px into the first column at x 32.
  constexpr int starX = 32 + 12, phoneY = 144 + 36, growlY = 144 + 60, nameX = 268 + 80, barY = 24;
  const host::Pixel emptyStar{0x7A, 0x73, 0x6B};
  input->click(nameX, barY);
  session->run(150);
  otherInput.click(nameX, barY);
  otherSession->run(150);
  input->click(starX, phoneY);
  session->run(150);
  otherInput.click(starX, growlY);
  otherSession->run(150);

  const std::string list = test::fileText(presets.path() / "audio.oskel.dunlo" / "favourites.list");
  EXPECT_NE(list.find("808 Phone\n"), std::string::npos) << list;
  EXPECT_NE(list.find("808 Growl\n"), std::string::npos) << list;
  input->click(nameX, barY);  // closed, and open again
  session->run(450);
  input->click(nameX, barY);
  session->run(150);
  input->move(600, 580);
  session->run(100);
  EXPECT_NE(parent->pixel(starX, phoneY), emptyStar) << "its own star";
  EXPECT_NE(parent->pixel(starX, growlY), emptyStar) << "the other instance's star";
  otherSession.reset();
}

}  // namespace
}  // namespace kit::editortest
