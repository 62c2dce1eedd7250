// The built Dunlo.clap with the Linux desktop around it: the browser's "Open…" key
// answered by a fake portal on a private session bus, Ctrl+V from another X client into
// the bar's Save edit and the browser's search, preset files dropped through XDND over
// the open browser and over the bar, and every way of loading a preset from inside the
// editor with a preset that resizes it (the widget that loads it is rebuilt meanwhile).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <clap/ext/preset-load.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "product/DunloParams.h"
#include "tests/editor/ClipboardOwner.h"
#include "tests/editor/DunloModuleRig.h"
#include "tests/editor/FakePortal.h"
#include "tests/editor/ScopedEnv.h"
#include "tests/editor/XdndSource.h"
#include "tests/state/TempFolder.h"

namespace kit::editortest {
namespace {

// Window pixels of the 880 x 600 editor: the bar's name field (it opens and closes the
// browser), its Save and Undo keys, and in the open browser the search field, "Open…"
// and the first row of the list.
constexpr int barY = 24, nameX = 268 + 80, saveX = 472 + 26, undoX = 532 + 26;
constexpr int searchX = 100, browserTopY = 80, openX = 712 + 32;
constexpr int firstRowX = 32 + 80, firstRowY = 144 + 12;

std::string fileUri(const std::filesystem::path& path) {
  std::string uri = "file://";
  for (const unsigned char c : path.string()) {
    if (c == '/' || c == '.' || c == '-' || c == '_' || std::isalnum(c) != 0) {
      uri += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      uri += escape;
    }
  }
  return uri;
}

class DunloDesktop : public DunloModule {
protected:
  bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) session->run(16);
    return done();
  }
  void click(int x, int y) {
    input->click(x, y);
    session->run(100);
  }
  std::filesystem::path userFolder() const { return presets.path() / "audio.oskel.dunlo"; }
  std::set<std::filesystem::path> presetFiles() const {
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(presets.path()))
      if (entry.path().extension() == ".txt") files.insert(entry.path());
    return files;
  }

  test::TempFolder elsewhere;  // files from outside the preset folder
};

TEST_F(DunloDesktop, OpenLoadsTheChosenPresetFileAsOneStepAndCancelChangesNothing) {
  ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kit-no-bus");
  PrivateBus bus(elsewhere.path());
  ASSERT_TRUE(bus.running());
  FakePortal portal;
  ASSERT_TRUE(portal.ready());
  session->onStep = [&] {
    parent->pump();
    portal.pump();
  };
  const std::filesystem::path chosen = elsewhere.path() / "Nacht B\xC3\xA4sse.txt";
  test::writeFile(chosen, "kit-state 1\namount=77\n");
  portal.chosenUri = fileUri(chosen);
  test::writeFile(userFolder() / "Mine.txt", "kit-state 1\namount=10\n");
  const auto filesBefore = presetFiles();
  const double amountBefore = value(qor::amount);

  click(nameX, barY);  // opens the browser
  click(openX, browserTopY);
  ASSERT_TRUE(waitFor([&] { return presetName() == "Nacht B\xC3\xA4sse"; })) << presetName();
  EXPECT_DOUBLE_EQ(value(qor::amount), 77.0);
  ASSERT_EQ(portal.calls.size(), 1U);
  EXPECT_EQ(portal.calls[0].filters, "Presets:0,*.txt");
  EXPECT_EQ(presetFiles(), filesBefore) << "nothing saved into the preset folder";

  portal.answer = FakePortal::Answer::cancel;
  const std::string stateBefore = instance->saveState().value_or("");
  click(openX, browserTopY);
  ASSERT_TRUE(waitFor([&] { return portal.calls.size() == 2; }));
  session->run(300);
  EXPECT_EQ(instance->saveState().value_or(""), stateBefore) << "a cancelled dialog changes nothing";

  click(undoX, barY);  // one step takes the opened file back
  EXPECT_DOUBLE_EQ(value(qor::amount), amountBefore);
}

TEST_F(DunloDesktop, PasteTakesAnyLanguageInSaveAndSearch) {
  ClipboardOwner owner;
  owner.own();
  session->onStep = [&] {
    parent->pump();
    owner.pump();
  };
  const auto paste = [&](const std::string& text) {
    owner.text = text;
    const int asked = owner.requests;
    input->key("v", true);
    if (!waitFor([&] { return owner.requests > asked; })) return false;
    session->run(200);  // the answer arrives over a few loop steps
    return true;
  };

  // Save: the pasted name replaces the selected one; control bytes are dropped.
  parent->takeFocus();
  click(saveX, barY);
  ASSERT_TRUE(paste("B\xC3\xA4sse\t \xE4\xBD\x8E\xE9\x9F\xB3\n"));
  input->key("Return");
  session->run(100);
  EXPECT_TRUE(std::filesystem::exists(userFolder() / "B\xC3\xA4sse \xE4\xBD\x8E\xE9\x9F\xB3.txt"))
      << "saved under the pasted name";

  // Search: case-blind in ASCII, byte for byte beyond it. Without the accent both
  // presets would match and "Basse warm" would come first.
  test::writeFile(userFolder() / "Basse warm.txt", "kit-state 1\namount=20\n");
  test::writeFile(userFolder() / "B\xC3\xA4sse warm.txt", "kit-state 1\namount=30\n");
  click(nameX, barY);
  click(searchX, browserTopY);
  ASSERT_TRUE(paste("\xC3\xA4SSE W"));
  input->key("Return");  // a press outside the edit would only end it
  session->run(100);
  click(firstRowX, firstRowY);
  EXPECT_EQ(presetName(), "B\xC3\xA4sse warm");
  EXPECT_DOUBLE_EQ(value(qor::amount), 30.0);
}

TEST_F(DunloDesktop, APresetFileDroppedOverTheOpenBrowserOrTheBarLoads) {
  XdndSource source;
  session->onStep = [&] {
    parent->pump();
    source.pump();
  };
  Display* display = static_cast<Display*>(parent->display());
  const struct {
    const char* stem;
    bool browserOpen;
    int x, y;
    double amount;
  } cases[] = {{"Over The List", true, 400, 300, 61.0},
               {"Over The Search", true, searchX, browserTopY, 62.0},
               {"Over The Name", false, nameX, barY, 63.0},
               {"Over Save", false, saveX, barY, 64.0}};
  bool browserOpen = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    if (browserOpen != c.browserOpen) click(nameX, barY);
    browserOpen = c.browserOpen;
    const std::filesystem::path file = elsewhere.path() / (std::string(c.stem) + ".txt");
    test::writeFile(file, "kit-state 1\namount=" + std::to_string(static_cast<int>(c.amount)) + "\n");
    source.uriList = fileUri(file) + "\r\n";
    source.statuses.clear();
    source.finished.reset();
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, parent->handle(), DefaultRootWindow(display), c.x, c.y, &rootX, &rootY,
                          &child);
    ASSERT_TRUE(source.enter(rootX, rootY));
    ASSERT_TRUE(waitFor([&] { return !source.statuses.empty(); }));
    EXPECT_TRUE(source.statuses[0].accepted);
    source.drop();
    ASSERT_TRUE(waitFor([&] { return source.finished.has_value(); }));
    EXPECT_TRUE(source.finished->accepted);
    EXPECT_EQ(presetName(), c.stem);
    EXPECT_DOUBLE_EQ(value(qor::amount), c.amount);
  }
}

// Every path that loads a preset or a state from inside the editor, each with a file whose
// "ui." entries resize it: applying the size rebuilds every widget, the one that loads
// included, while its handler still runs (under ASan a use after free shows here).
TEST_F(DunloDesktop, EveryWayOfLoadingAPresetThatResizesTheEditorKeepsItWhole) {
  ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kit-no-bus");
  PrivateBus bus(elsewhere.path());
  ASSERT_TRUE(bus.running());
  FakePortal portal;
  ASSERT_TRUE(portal.ready());
  XdndSource source;
  session->onStep = [&] {
    parent->pump();
    portal.pump();
    source.pump();
  };
  const auto resizing = [](int amount, int w, int h) {
    return "kit-state 1\namount=" + std::to_string(amount) + "\nui.width=" + std::to_string(w) +
           "\nui.height=" + std::to_string(h) + "\n";
  };
  // User presets come after the factory ones, in byte order: "Big", then "Huge".
  test::writeFile(userFolder() / "Big.txt", resizing(21, 1000, 700));
  test::writeFile(userFolder() / "Huge.txt", resizing(22, 1100, 760));
  const std::filesystem::path loose = elsewhere.path() / "Loose Big.txt";
  test::writeFile(loose, resizing(23, 1040, 720));
  portal.chosenUri = fileUri(loose);
  host.menuEntries = {"Load"};
  host.onPerform = [&](const clap_context_menu_target_t*, clap_id) {
    const auto* load = instance->extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(load, nullptr);
    load->from_location(instance->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE, loose.c_str(), nullptr);
  };
  Display* display = static_cast<Display*>(parent->display());
  const auto drop = [&](int x, int y) {
    source.uriList = fileUri(loose) + "\r\n";
    source.statuses.clear();
    source.finished.reset();
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, parent->handle(), DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    ASSERT_TRUE(source.enter(rootX, rootY));
    ASSERT_TRUE(waitFor([&] { return !source.statuses.empty(); }));
    source.drop();
    ASSERT_TRUE(waitFor([&] { return source.finished.has_value(); }));
  };
  const int deltaX = 476, deltaY = 426 + 16;  // the Delta toggle: a parameter's menu
  const struct {
    const char* what;
    const char* from;  // the preset current before
    bool browser;      // the browser open for it
    std::function<void()> act;
    const char* loads;
    uint32_t w, h;
  } cases[] = {
      {"bar >", "Club And Phone", false, [&] { click(436 + 14, barY); }, "Big", 1000, 700},
      {"bar <", "808 Phone", false, [&] { click(232 + 14, barY); }, "Huge", 1100, 760},
      {"browser Down", "Club And Phone", true, [&] { input->key("Down"); }, "Big", 1000, 700},
      {"browser Up", "Huge", true, [&] { input->key("Up"); }, "Big", 1000, 700},
      {"a click on a row", "808 Phone", true,
       [&] {
         click(searchX, browserTopY);
         input->type("huge");
         input->key("Return");
         session->run(100);
         click(firstRowX, firstRowY);
         click(searchX, browserTopY);  // the search emptied again for the next cases
         input->key("BackSpace");
         input->key("Return");
       },
       "Huge", 1100, 760},
      {"a menu action", "808 Phone", false,
       [&] {
         input->click(deltaX, deltaY, 3);
         session->run(100);
         click(deltaX + 40, deltaY + 5 + 26 + 9 + 13);
       },
       "Loose Big", 1040, 720},
      {"a drop on the open browser", "808 Phone", true, [&] { drop(400, 300); }, "Loose Big", 1040, 720},
      {"a drop on the bar", "808 Phone", false, [&] { drop(nameX, barY); }, "Loose Big", 1040, 720},
      {"Open…", "808 Phone", true, [&] { click(openX, browserTopY); }, "Loose Big", 1040, 720},
  };
  bool browserOpen = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Back at 880 x 600 with the browser closed, its preset current.
    ASSERT_TRUE(instance->loadState(
        std::string("kit-state 1\nui.width=880\nui.height=600\ntext.kit.preset=") + c.from + "\n"));
    ASSERT_TRUE(waitFor([&] { return size() == std::make_pair(880U, 600U); }));
    session->run(100);
    if (browserOpen) click(nameX, barY);
    if (c.browser) click(nameX, barY);
    browserOpen = c.browser;
    c.act();
    ASSERT_TRUE(waitFor([&] { return presetName() == c.loads; })) << presetName();
    EXPECT_TRUE(waitFor([&] { return size() == std::make_pair(c.w, c.h); }))
        << size().first << " x " << size().second;
    session->run(150);
    // The copy key ends 128 from the right edge: there only in a bar made for the new width.
    EXPECT_EQ(parent->pixel(static_cast<int>(c.w) - 128 - 52 + 4, 8 + 6), (host::Pixel{0x2A, 0x27, 0x24}));
  }
}

// The first press after typing in an edit commits it and is still the press it is: a row, a
// chip or a knob right after typing acts at once.
TEST_F(DunloDesktop, ThePressThatEndsAnEditActsAsWell) {
  constexpr int dialY = 485 + 24, boxY = 485 + 52 + 10, amountX = 24 + 46, mixX = 448 + 38;
  const auto dragAmountUp = [&] {
    input->move(amountX, dialY);
    input->press();
    session->run(40);
    input->move(amountX, dialY - 55);  // 55 of the 220 px sweep: +25 %
    session->run(40);
    input->release();
    session->run(60);
  };
  const auto typeInSearch = [&](const char* text) {
    click(nameX, barY);  // opens the browser
    click(searchX, browserTopY);
    input->type(text);
    session->run(60);
  };

  // A row: the search typed, then a press on the first row loads it.
  typeInSearch("growl");
  click(firstRowX, firstRowY);
  EXPECT_EQ(presetName(), "808 Growl");

  // A chip: "808" (the first after the lit "All") narrows the committed search "o" to two
  // presets, so the third row is empty and a press there loads nothing.
  click(searchX, browserTopY);
  input->type("o");
  session->run(60);
  int chipX = 0;
  for (int x = 32; x < 400 && chipX == 0; ++x)
    if (parent->pixel(x, 104 + 6) == (host::Pixel{0x2A, 0x27, 0x24})) chipX = x + 10;
  ASSERT_GT(chipX, 0) << "no chip drawn";
  click(chipX, 104 + 10);
  click(firstRowX, firstRowY + 48);
  EXPECT_EQ(presetName(), "808 Growl") << "the third row is empty in the 808 chip";
  click(firstRowX, firstRowY + 24);
  EXPECT_EQ(presetName(), "808 Growl") << "the second row is 808 Growl itself";
  click(firstRowX, firstRowY);
  EXPECT_EQ(presetName(), "808 Phone");
  click(nameX, barY);  // closes the browser

  // A knob: after typing a name for Save, the press on Amount saves and turns it.
  click(saveX, barY);
  input->type("Typed");
  session->run(60);
  const double amount = value(qor::amount);
  dragAmountUp();
  EXPECT_TRUE(std::filesystem::exists(userFolder() / "Typed.txt"));
  EXPECT_DOUBLE_EQ(value(qor::amount), std::min(100.0, amount + 25.0));

  // A knob after typing a value into another knob's box.
  input->click(mixX, boxY);
  input->click(mixX, boxY);  // a double click on the value edits it
  session->run(60);
  input->type("30");
  session->run(60);
  const double amountThen = value(qor::amount);
  dragAmountUp();
  EXPECT_DOUBLE_EQ(value(qor::mix), 30.0);
  EXPECT_DOUBLE_EQ(value(qor::amount), std::min(100.0, amountThen + 25.0));
}

// Without a portal, zenity or kdialog, "Open…" opens nothing and the line under the bar says
// so.
TEST_F(DunloDesktop, OpenWithoutAnyDialogServiceSaysSo) {
  ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kit-no-bus");
  ScopedEnv searchPath("PATH", elsewhere.path().string());  // no zenity, no kdialog
  constexpr int noticeX = 268 + 6, noticeY = 44 + 2;
  click(nameX, barY);
  const host::Pixel plain = parent->pixel(noticeX, noticeY);
  click(openX, browserTopY);
  session->run(100);
  EXPECT_NE(plain, (host::Pixel{5, 5, 5}));
  EXPECT_EQ(parent->pixel(noticeX, noticeY), (host::Pixel{5, 5, 5})) << "the line under the bar";
}

}  // namespace
}  // namespace kit::editortest
