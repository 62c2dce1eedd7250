// kit::Plugin's state text and presets on a test-only product in this process: what a
// loaded text restores, how A/B and the histories come back, preset loading and saving.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/state/PresetFolder.h"
#include "tests/state/TempFolder.h"
#include "tests/state/TestProduct.h"
#include "tools/host/Host.h"
#include "tools/host/Streams.h"

namespace kit {
namespace {

using test::TestProduct;

// What one line should leave behind. The defaults are the values of a fresh plug-in, so {} means
// the line had no effect at all, and a case names just the fields that differ. A designated
// initializer has to name them in the order declared here.
struct Observed {
  double frequency = 100;
  const char* numberKey = nullptr;  // the one extra number the product receives, if any
  double number = 0;
  const char* stringKey = nullptr;  // the one text entry the product receives, if any
  const char* string = "";
  double zoom = 1.0;
  float width = 0.0f;  // editorSize as stored
  float glow = 0.5f;
  float trails = 0.2f;
  bool playingB = false;
  const char* presetName = "";
};

// One line after a valid header, read by the plug-in, with LF, CR LF or no line end and
// after a plain or a continued header line.
TEST(PluginState, EachSingleLineDoesWhatItSays) {
  // The largest editor side that is stored; 1e300 ends up here and the smallest positive double
  // ends up at 1. The value is a power of two and so exact in a float, which allows a plain
  // equality check.
  const float big = 16384.0f;
  // A number may not start with a space or a plus sign, but text after it is ignored: "80Hz" gives
  // 80. A text that is no number, or overflows like 1e999, drops the whole entry, so the product
  // does not receive it either. Keys are matched whole: "textual" is a number entry and not a text
  // one, and "kit.presets" does not set the preset name.
  const struct {
    const char* line;
    Observed expected;
  } cases[] = {
      {"frequency= 80", {}},
      {"frequency=+80", {}},
      {"frequency=80Hz", {.frequency = 80}},
      {"frequency=1e2", {.frequency = 100}},
      {"frequency=65", {.frequency = 65}},
      {"frequency", {}},
      {"=5", {.numberKey = "", .number = 5}},
      {"text.=x", {.stringKey = "", .string = "x"}},
      {"textual=3", {.numberKey = "textual", .number = 3}},
      {"ui.zoom=10", {.numberKey = "ui.zoom", .number = 10, .zoom = 3.0}},
      {"ui.zoom=0.1", {.numberKey = "ui.zoom", .number = 0.1, .zoom = 0.5}},
      {"ui.zoom=1.75", {.numberKey = "ui.zoom", .number = 1.75, .zoom = 1.75}},
      {"ui.zoom=-2", {.numberKey = "ui.zoom", .number = -2}},
      {"ui.zoom=0", {.numberKey = "ui.zoom", .number = 0}},
      {"ui.zoom=1e999", {}},
      {"ui.width=500", {.numberKey = "ui.width", .number = 500, .width = 500.0f}},
      {"ui.width=0", {.numberKey = "ui.width", .number = 0}},
      {"ui.width=1e300", {.numberKey = "ui.width", .number = 1e300, .width = big}},
      {"ui.width=4.9406564584124654e-324",
       {.numberKey = "ui.width", .number = 4.9406564584124654e-324, .width = 1.0f}},
      {"ui.glow=0.25", {.numberKey = "ui.glow", .number = 0.25, .glow = 0.0f}},
      {"ui.glow=0.26", {.numberKey = "ui.glow", .number = 0.26, .glow = 0.5f}},
      {"ui.glow=0.75", {.numberKey = "ui.glow", .number = 0.75, .glow = 0.5f}},
      {"ui.glow=0.76", {.numberKey = "ui.glow", .number = 0.76, .glow = 1.0f}},
      // As far from every level in 32 bits: the lowest.
      {"ui.glow=1e300", {.numberKey = "ui.glow", .number = 1e300, .glow = 0.0f}},
      {"ui.glow=abc", {}},
      {"ui.trails=0.45", {.numberKey = "ui.trails", .number = 0.45, .trails = 0.2f}},
      {"ui.trails=0.46", {.numberKey = "ui.trails", .number = 0.46, .trails = 0.7f}},
      {"kit.ab=1", {.numberKey = "kit.ab", .number = 1, .playingB = true}},
      {"kit.ab=0", {.numberKey = "kit.ab", .number = 0}},
      {"text.kit.preset=Warm Sub",
       {.stringKey = "kit.preset", .string = "Warm Sub", .presetName = "Warm Sub"}},
      {"text.kit.preset=Tab\there",
       {.stringKey = "kit.preset", .string = "Tab\there", .presetName = "Tabhere"}},
      {"text.kit.presets=x", {.stringKey = "kit.presets", .string = "x"}},
  };
  host::Host host;
  // The second header goes on after the 1 and ends in CR LF, and is still accepted. What follows
  // the expected start of the header line must not affect the entries.
  for (const char* header : {"kit-state 1\n", "kit-state 12 continued\r\n"}) {
    // The expectations are the same for all three line ends, so a carriage return before the line
    // feed must not end up in a value: "Warm Sub" stays "Warm Sub". This differs from
    // readSnapshotText, which keeps carriage returns.
    for (const char* lineEnd : {"\n", "\r\n", ""}) {
      for (const auto& c : cases) {
        // A load keeps what its text does not name, so a plug-in used twice would carry values
        // from one case into the next.
        TestProduct plugin(host.clapHost());
        ASSERT_TRUE(plugin.loadState(std::string(header) + c.line + lineEnd)) << c.line;
        const Observed& e = c.expected;
        const std::string context = std::string(c.line) + " after " + header;
        EXPECT_EQ(plugin.paramValue(0), e.frequency) << context;
        // Index 0 is the frequency, checked above. The others are not named by any case and must
        // still have the defaults from the parameter table.
        for (size_t i = 1; i < plugin.params.count(); ++i)
          EXPECT_EQ(plugin.params.value(i), plugin.params.table()[i].def) << context;
        // The size is asserted before the element is read, since an index into an empty list would
        // be undefined behaviour.
        ASSERT_EQ(plugin.extraNumbers.size(), e.numberKey ? 1u : 0u) << context;
        if (e.numberKey) {
          EXPECT_EQ(plugin.extraNumbers[0].key, e.numberKey) << context;
          // The product gets the number as it was written, not as the framework limited it: for
          // "ui.zoom=10" it receives 10 while the zoom below becomes 3.
          EXPECT_EQ(plugin.extraNumbers[0].value, e.number) << context;
        }
        ASSERT_EQ(plugin.loadedStrings.size(), e.stringKey ? 1u : 0u) << context;
        if (e.stringKey) {
          EXPECT_EQ(plugin.loadedStrings[0].key, e.stringKey) << context;
          EXPECT_EQ(plugin.loadedStrings[0].value, e.string) << context;
        }
        // Zoom is limited to 0.5 through 3, but zero and negative values are refused instead of
        // raised to 0.5, so "ui.zoom=-2" leaves 1.
        EXPECT_EQ(plugin.zoom, e.zoom) << context;
        EXPECT_EQ(plugin.editorSize.width, e.width) << context;
        // A text that gives only the width takes the height from the default size of 400 by 300.
        // With a width of 0 the entry is refused and both sides stay 0.
        EXPECT_EQ(plugin.editorSize.height, e.width > 0 ? 300.0f : 0.0f)
            << context << ": the other side comes from the default size";
        // A level snaps to the nearest of 0, 0.5 and 1, and a tie goes to the lower one: 0.25 is
        // as far from 0 as from 0.5 and gives 0, while 0.26 gives 0.5.
        EXPECT_EQ(plugin.glow, e.glow) << context;
        // The same snapping with other levels: 0.46 is 0.26 away from 0.2 but 0.24 away from 0.7,
        // so it becomes 0.7.
        EXPECT_EQ(plugin.trails, e.trails) << context;
        EXPECT_EQ(plugin.playingB, e.playingB) << context;
        // Control characters are taken out of the name, which turns "Tab", a tab and "here" into
        // "Tabhere". The product still receives the raw text.
        EXPECT_EQ(plugin.presetName, e.presetName) << context;
      }
    }
  }
}

// Values that are not numbers: a zoom or size is refused, a level becomes the lowest,
// "kit.ab" counts as B.
TEST(PluginState, NotANumberNeverReachesTheEditorSettings) {
  host::Host host;
  TestProduct plugin(host.clapHost());
  // Zoom and size are first moved away from their fresh values, so that a refused entry can be
  // told from one that resets them.
  ASSERT_TRUE(plugin.loadState("kit-state 1\nui.zoom=2\nui.width=500\nui.height=400\n"));
  ASSERT_TRUE(
      plugin.loadState("kit-state 1\nui.zoom=nan\nui.zoom=inf\nui.width=nan\n"
                       "ui.height=-inf\nui.glow=nan\nui.trails=nan\nkit.ab=nan\nfrequency=nan\n"));
  EXPECT_EQ(plugin.zoom, 2.0);
  EXPECT_EQ(plugin.editorSize.width, 500.0f);
  EXPECT_EQ(plugin.editorSize.height, 400.0f);
  EXPECT_EQ(plugin.glow, 0.0f);
  EXPECT_EQ(plugin.trails, 0.0f);
  EXPECT_TRUE(plugin.playingB);
  EXPECT_EQ(plugin.paramValue(0), 100);
}

TEST(PluginState, SavesTheFrameworkEntriesOnlyWhenTheyDifferFromTheirDefaults) {
  host::Host host;
  TestProduct plugin(host.clapHost());
  // A fresh plug-in holds an editor size of 0 by 0, yet the saved text has 400 by 300: without a
  // stored size the default one is written.
  EXPECT_EQ(plugin.saveState(),
            "kit-state 1\nfrequency=100\namount=50\nhq=0\nshape=0\n"
            "ui.zoom=1\nui.width=400\nui.height=300\n");
  // One level off its default is enough to write both, so "ui.glow" appears with its default too.
  // The float 0.7 is widened to double before printing, hence the long number.
  plugin.trails = 0.7f;
  // The name contains one backslash and is saved unchanged. Doubling applies only inside the entry
  // that holds the other slot.
  plugin.presetName = "Line\\Break";
  plugin.patch = "product";
  EXPECT_EQ(plugin.saveState(),
            "kit-state 1\nfrequency=100\namount=50\nhq=0\nshape=0\n"
            "ui.zoom=1\nui.width=400\nui.height=300\nui.glow=0.5\nui.trails=0.69999998807907104\n"
            "text.patch=product\ntext.kit.preset=Line\\Break\n");
}

class PluginStateLoad : public ::testing::Test {
protected:
  host::Host host;
  TestProduct plugin{host.clapHost()};

  // A bracket without a knob gesture. It records one undo step if the value really changes, which
  // the history checks below build on.
  void change(uint32_t id, double value) {
    plugin.beginChange();
    plugin.set(id, value);
    plugin.endChange();
  }
};

TEST_F(PluginStateLoad, BPlayingComesBackWithAInTheOtherSlotAndNoHistory) {
  change(0, 150);  // A
  plugin.switchAB();
  change(0, 60);  // B
  // The patch and the name are set outside any bracket, so they are part of the saved text but add
  // no undo step.
  plugin.patch = "line \\ value\\";
  plugin.presetName = "B name";
  const std::string saved = plugin.saveState();
  EXPECT_NE(saved.find("\nkit.ab=1\n"), std::string::npos);
  // The other slot is a complete state text squeezed into one line: each of its line feeds is
  // written as a backslash and an "n", and the real line feed at the end closes the entry.
  EXPECT_NE(saved.find("\ntext.kit.other=kit-state 1\\nfrequency=150\\namount=50\\nhq=0\\nshape=0\\n\n"),
            std::string::npos)
      << saved;

  TestProduct restored(host.clapHost());
  restored.beginChange();  // an open press is dropped by the load
  change(1, 10);
  ASSERT_TRUE(restored.loadState(saved));
  EXPECT_TRUE(restored.playingB);
  EXPECT_EQ(restored.paramValue(0), 60);
  EXPECT_EQ(restored.patch, "line \\ value\\");
  EXPECT_EQ(restored.presetName, "B name");
  EXPECT_EQ(restored.changeDepth, 0u);
  EXPECT_FALSE(restored.pendingChange);
  EXPECT_TRUE(restored.history.undoSteps().empty());
  EXPECT_TRUE(restored.otherHistory.undoSteps().empty());
  // Equal bytes cover the other slot and its escaping as well, beyond the fields checked one by
  // one above.
  EXPECT_EQ(restored.saveState(), saved) << "save, load, save gives the same bytes";

  restored.switchAB();
  EXPECT_FALSE(restored.playingB);
  EXPECT_EQ(restored.paramValue(0), 150);
  EXPECT_EQ(restored.presetName, "") << "the other slot's name is not stored";
}

TEST_F(PluginStateLoad, TheOtherSlotKeepsItsTextEntriesEscapedAndSharesEqualValues) {
  // Lines joined by "\n", backslashes doubled, the value's trailing backslash kept.
  plugin.patch = "C:\\dir\\";
  // The copy fills the other slot while A goes on playing. An occupied slot is what brings
  // "text.kit.other" and "kit.ab" into the saved text.
  plugin.copyToOther();
  const std::string saved = plugin.saveState();
  // Doubling is what keeps a trailing backslash apart from the line end after it. Left single, the
  // backslash of "dir\" would join the next "\n" and read back as an escaped backslash followed by
  // the letter n.
  EXPECT_NE(saved.find("\\nshape=0\\ntext.patch=C:\\\\dir\\\\\\n\n"), std::string::npos) << saved;
  // With an occupied slot the entry is written even for A; a plug-in whose other slot was never
  // filled writes none.
  EXPECT_NE(saved.find("\nkit.ab=0\n"), std::string::npos);

  TestProduct restored(host.clapHost());
  ASSERT_TRUE(restored.loadState(saved));
  ASSERT_TRUE(restored.otherSetting);
  EXPECT_FALSE(restored.playingB);
  EXPECT_EQ(restored.saveState(), saved);
  ASSERT_EQ(restored.otherSetting->strings.size(), 1u);
  EXPECT_EQ(*restored.otherSetting->strings[0].value, plugin.patch);

  // The other slot without "kit.ab": A plays, B holds it.
  std::string withoutAb = saved;
  // The nine characters are "kit.ab=0" and its line feed. The line feed before them stays, so the
  // neighbouring lines remain separate.
  withoutAb.erase(withoutAb.find("kit.ab=0\n"), 9);
  TestProduct third(host.clapHost());
  ASSERT_TRUE(third.loadState(withoutAb));
  EXPECT_FALSE(third.playingB);
  EXPECT_TRUE(third.otherSetting);
}

TEST_F(PluginStateLoad, ARefusedTextChangesNothingAndAHeaderAloneClearsTheHistories) {
  change(0, 150);
  plugin.switchAB();
  change(0, 60);
  plugin.presetName = "kept";
  plugin.zoom = 2.0;
  // Both slots, both histories, the name and the zoom now differ from a fresh plug-in, so a
  // refused load that touched them would show.
  const std::string before = plugin.saveState();
  host.clearCalls();
  for (const char* refused : {"", "kit-stat", "garbage\nkit-state 1\n", "KIT-STATE 1\n"})
    EXPECT_FALSE(plugin.loadState(refused));
  // A host stream that fails part-way through a valid text.
  const clap_plugin* clap = plugin.clapPlugin();
  const auto* state = static_cast<const clap_plugin_state*>(clap->get_extension(clap, CLAP_EXT_STATE));
  ASSERT_NE(state, nullptr);
  // The first 16 bytes are "kit-state 1", its line feed and "freq", so a valid header lies before
  // the failure. The load must still refuse everything and not apply the part that arrived.
  host::InputStream failing("kit-state 1\nfrequency=42\n", {.piece = 4, .failAfter = 16});
  EXPECT_FALSE(state->load(clap, failing.stream()));
  EXPECT_EQ(plugin.saveState(), before);
  EXPECT_EQ(plugin.history.undoSteps().size(), 1u);
  EXPECT_EQ(plugin.otherHistory.undoSteps().size(), 1u);
  EXPECT_EQ(host.count("params.rescan"), 0u) << "no rescan after a refused load";

  // A header without a line end is a complete, valid text. It keeps the values it does not name,
  // but histories, the other slot and the A/B choice are reset by every accepted load.
  ASSERT_TRUE(plugin.loadState("kit-state 1"));
  EXPECT_EQ(host.count("params.rescan"), 1u);
  EXPECT_EQ(plugin.paramValue(0), 60) << "parameters not named keep their values";
  EXPECT_EQ(plugin.presetName, "kept");
  EXPECT_TRUE(plugin.history.undoSteps().empty());
  EXPECT_TRUE(plugin.otherHistory.undoSteps().empty());
  EXPECT_FALSE(plugin.otherSetting);
  // Without "kit.ab" slot A plays, and it takes over the values that B had, which is why the
  // frequency above is 60.
  EXPECT_FALSE(plugin.playingB);
  EXPECT_EQ(plugin.extraNumbers.size(), 0u);

  ASSERT_TRUE(plugin.loadState("kit-state 1\nfree=3\nui.zoom=2\n"));
  ASSERT_EQ(plugin.extraNumbers.size(), 2u) << "every number entry reaches the product";
  EXPECT_EQ(plugin.extraNumbers[0].key, "free");
}

class PluginPresets : public ::testing::Test {
protected:
  test::TempFolder temp;
  host::Host host;
  TestProduct plugin{host.clapHost()};

  // This runs after the plug-in is built and before the test body, so no test touches the folder
  // chosen by the constructor.
  void SetUp() override { plugin.library = PresetLibrary(temp.path() / "presets"); }
  std::filesystem::path file(const char* name) const { return temp.path() / "presets" / name; }
};

TEST_F(PluginPresets, SaveWritesThePresetTextUnderTheCleanName) {
  plugin.set(0, 80);
  plugin.patch = "p";
  plugin.zoom = 2;
  // Zoom and the other slot are set only to show that a preset leaves them out, while a full state
  // save would include them.
  plugin.copyToOther();
  ASSERT_TRUE(plugin.savePreset("Warm/Sub?"));
  EXPECT_EQ(plugin.presetName, "WarmSub");
  EXPECT_EQ(test::fileText(file("WarmSub.txt")),
            "kit-state 1\nfrequency=80\namount=50\nhq=0\nshape=0\ntext.patch=p\n")
      << "no zoom, size, stage, A/B or name entries";
  EXPECT_TRUE(plugin.history.undoSteps().empty()) << "saving is not an undo step";

  // Three dots leave nothing usable once the name is cleaned, and "com1" is a reserved device name
  // on Windows. A refused save keeps the current preset name.
  EXPECT_FALSE(plugin.savePreset("..."));
  EXPECT_FALSE(plugin.savePreset("com1"));
  EXPECT_EQ(plugin.presetName, "WarmSub");

  // Factory presets come first in their own order, with "Low" listed twice as the product has it,
  // and user files follow.
  EXPECT_EQ(plugin.presetNames(), (std::vector<std::string>{"Low", "Both", "Low", "WarmSub"}));
  // A factory preset's name, also once made safe, would write a file that never loads.
  for (const char* factoryName : {"Low", " Low.", "Lo/w"}) {
    EXPECT_FALSE(plugin.savePreset(factoryName)) << factoryName;
    EXPECT_FALSE(std::filesystem::exists(file("Low.txt"))) << factoryName;
  }
  EXPECT_EQ(plugin.presetName, "WarmSub");
  ASSERT_TRUE(plugin.savePreset("Lower"));
  ASSERT_TRUE(plugin.savePreset("B\xc3\xa4sse warm"));
  EXPECT_EQ(plugin.presetName, "B\xc3\xa4sse warm");
  // User presets are listed by name and not by the time of saving: "Lower" was saved after
  // "WarmSub" and stands before it.
  EXPECT_EQ(plugin.presetNames(),
            (std::vector<std::string>{"Low", "Both", "Low", "B\xc3\xa4sse warm", "Lower", "WarmSub"}))
      << "a name in any language lists as it was saved";
  // The preset was saved at 80. Moving the value away first makes sure that the 80 below comes
  // from the file.
  plugin.set(0, 60);
  ASSERT_TRUE(plugin.loadPreset("B\xc3\xa4sse warm"));
  EXPECT_EQ(plugin.paramValue(0), 80);
}

TEST_F(PluginPresets, LoadIsOneStepWhenItChangesSomethingAndFactoryNamesWin) {
  test::writeFile(file("Low.txt"), "kit-state 1\nfrequency=199\n");
  test::writeFile(file("Mine.txt"), "kit-state 1\namount=70\nui.zoom=2\ntext.patch=from file\n");
  // Three presets answer to this name: two from the factory and the file with 199. A result of 45
  // rules out both the file and the first factory entry.
  ASSERT_TRUE(plugin.loadPreset("Low"));
  EXPECT_EQ(plugin.paramValue(0), 45) << "the factory preset, and of two equal names the last";
  EXPECT_EQ(plugin.presetName, "Low");
  EXPECT_EQ(plugin.history.undoSteps().size(), 1u);
  ASSERT_TRUE(plugin.loadPreset("Low"));
  EXPECT_EQ(plugin.history.undoSteps().size(), 1u) << "nothing changed: no step";

  plugin.copyToOther();
  ASSERT_TRUE(plugin.loadPreset("Mine"));
  EXPECT_EQ(plugin.paramValue(0), 45) << "parameters not named stay";
  EXPECT_EQ(plugin.paramValue(1), 70);
  EXPECT_EQ(plugin.patch, "from file");
  EXPECT_EQ(plugin.zoom, 2) << "a hand-edited ui. entry takes effect";
  // The copy was made while "Low" was loaded, so the slot carries that name; a preset load
  // replaces only the playing setting.
  EXPECT_EQ(plugin.otherSetting->presetName, "Low") << "A/B slots stay";
  EXPECT_EQ(plugin.history.undoSteps().size(), 2u);
  plugin.undo();
  EXPECT_EQ(plugin.paramValue(1), 50);
  EXPECT_EQ(plugin.presetName, "Low");
}

TEST_F(PluginPresets, AFailedLoadChangesNothing) {
  test::writeFile(file("headless.txt"), "frequency=60\n");
  test::writeFile(file("huge.txt"), "kit-state 1\nfrequency=60\n");
  // The file grows to one byte over the limit, filled with zeros. Its start is a valid preset, so
  // the size alone is the reason for the refusal.
  std::filesystem::resize_file(file("huge.txt"), kMaxStateBytes + 1);
  test::writeFile(file("good.txt"), "kit-state 1\nfrequency=60\n");
  plugin.presetName = "before";
  host.clearCalls();
  // The two names with control characters would both turn into "good" if they were cleaned, and
  // that file exists. Loading has to refuse such a name, not repair it as saving does.
  for (const char* name : {"missing", "headless", "huge", "go\nod", "good\r", ""}) {
    EXPECT_FALSE(plugin.loadPreset(name)) << name;
    EXPECT_EQ(plugin.paramValue(0), 100);
    EXPECT_EQ(plugin.presetName, "before");
    EXPECT_TRUE(plugin.history.undoSteps().empty());
    EXPECT_EQ(plugin.changeDepth, 0u);
  }
  // Counted over all the failed loads together, since the calls were cleared before the loop.
  EXPECT_EQ(host.count("params.rescan"), 0u);
  EXPECT_TRUE(plugin.loadPreset("good")) << "the other files stay loadable";
}

TEST(PluginPresetFolder, KitPresetsMovesTheLibrary) {
  test::TempFolder temp;
  const std::string root = temp.path().string();
  ::setenv("KIT_PRESETS", root.c_str(), 1);
  host::Host host;
  // The plug-in settles on its preset folder while it is constructed. The variable can therefore
  // be removed right afterwards, before it affects other tests in this process.
  TestProduct plugin(host.clapHost());
  ::unsetenv("KIT_PRESETS");
  // The variable names a root shared by several products; each keeps its presets in a subfolder
  // named after its plug-in id.
  EXPECT_EQ(plugin.library.folder(), temp.path() / "com.example.state-test");
  ASSERT_TRUE(plugin.savePreset("Here"));
  EXPECT_TRUE(std::filesystem::exists(temp.path() / "com.example.state-test" / "Here.txt"));
}

}  // namespace
}  // namespace kit
