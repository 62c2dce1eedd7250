// The built Dunlo.clap with the Linux desktop around it: the browser's "Open…" key
// answered by a fake portal on a private session bus, Ctrl+V from another X client into
// the bar's Save edit and the browser's search, and preset files dropped through XDND
// over the open browser and over the bar.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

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

}  // namespace
}  // namespace kit::editortest
