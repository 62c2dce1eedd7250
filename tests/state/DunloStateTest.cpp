// "clap.state" of the built Dunlo.clap through the test host: the saved bytes against
// golden files, streams that move a few bytes per call or fail, oversized states,
// rescans, and hostile texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <clap/ext/preset-load.h>

#include "kit/state/StateText.h"
#include "tests/state/DunloHost.h"
#include "tests/state/TempFolder.h"

namespace kit {
namespace {

namespace fs = std::filesystem;
using test::DunloInstance;

const fs::path kGolden = KIT_STATE_GOLDEN_DIR;

std::string readGolden(const std::string& name) { return test::fileText(kGolden / name); }

// Each golden file and the host's actions that lead to it.
struct GoldenCase {
  const char* file;
  void (*setUp)(DunloInstance&);
};

const GoldenCase kGoldenCases[] = {
    {"fresh.txt", [](DunloInstance&) {}},
    {"glow-trails.txt",
     [](DunloInstance& d) { ASSERT_TRUE(d.load("kit-state 1\nui.glow=1\nui.trails=0\n")); }},
    {"preset-name.txt",
     [](DunloInstance& d) {
       ASSERT_TRUE(d.load("kit-state 1\ntext.kit.preset=Warm Sub\nui.zoom=1.5\n"));
       d.setByHost({{0, 80.5}, {3, -6}, {5, 1}, {4, -33.3}});
     }},
    {"b-playing.txt",
     [](DunloInstance& d) {
       const std::string other =
           "kit-state 1\nfrequency=120\ntext.note=C:\\dir\\\nlast line ends in a backslash\\";
       ASSERT_TRUE(
           d.load("kit-state 1\nfrequency=60\nkit.ab=1\ntext.kit.other=" + escapeStateValue(other) + "\n"));
     }},
};

TEST(DunloState, SavedBytesMatchTheGoldenFilesAndSurviveLoadAndSave) {
  for (const GoldenCase& c : kGoldenCases) {
    DunloInstance plugin;
    c.setUp(plugin);
    const std::string saved = plugin.save();
    if (std::getenv("KIT_UPDATE_GOLDEN")) std::ofstream(kGolden / c.file, std::ios::binary) << saved;
    EXPECT_EQ(saved, readGolden(c.file)) << c.file;
    EXPECT_EQ(plugin.save(), saved) << c.file << ": saving twice";
    DunloInstance reloaded;
    ASSERT_TRUE(reloaded.load(saved)) << c.file;
    EXPECT_EQ(reloaded.save(), saved) << c.file << ": load and save again";
  }
}

// A new instance starts at Reach 100, but a state without the key (every state saved
// before Reach existed) loads it at 0, and with it the values it was saved with.
TEST(DunloState, GoldenStatesWithoutReachLoadItAtZero) {
  for (const GoldenCase& c : kGoldenCases) {
    const std::string golden = readGolden(c.file);
    const size_t at = golden.find("\nreach=");
    ASSERT_NE(at, std::string::npos) << c.file;
    const size_t end = golden.find('\n', at + 1);
    const std::string before = golden.substr(0, at) + golden.substr(end);
    DunloInstance plugin;
    ASSERT_EQ(plugin->paramValue(13), 100.0);
    ASSERT_TRUE(plugin.load(before)) << c.file;
    EXPECT_EQ(plugin->paramValue(13), 0.0) << c.file;
    EXPECT_EQ(plugin.save(), golden.substr(0, at) + "\nreach=0" + golden.substr(end)) << c.file;
  }
}

TEST(DunloState, StreamsOfAFewBytesPerCallMoveEveryByte) {
  const std::string golden = readGolden("b-playing.txt");
  for (uint64_t piece = 1; piece <= 7; ++piece) {
    DunloInstance plugin;
    ASSERT_TRUE(plugin.load(golden, {.piece = piece})) << piece;
    EXPECT_EQ(plugin.save(), golden) << piece;
    host::OutputStream out({.piece = piece});
    ASSERT_TRUE(plugin->state()->save(plugin->plugin(), out.stream())) << piece;
    EXPECT_EQ(out.data(), golden) << piece;
    EXPECT_GE(out.writes(), golden.size() / piece);
  }
}

TEST(DunloState, BrokenStreamsFailAndChangeNothing) {
  DunloInstance plugin;
  ASSERT_TRUE(plugin.load(readGolden("preset-name.txt")));
  const std::string before = plugin.save();
  const std::string other = readGolden("b-playing.txt");
  plugin.host.clearCalls();
  const host::StreamBehaviour broken[] = {
      {.failAfter = 0},
      {.piece = 5, .failAfter = 100},
      {.failAfter = other.size() - 1},
      {.overReport = 4097},  // more than the 4096 bytes offered
      {.piece = 3, .overReport = 5000},
  };
  for (const host::StreamBehaviour& behaviour : broken) {
    EXPECT_FALSE(plugin.load(other, behaviour));
    EXPECT_EQ(plugin.save(), before) << "settings, preset name and A/B untouched";
  }
  EXPECT_EQ(plugin.host.count("params.rescan"), 0u);

  const host::StreamBehaviour writeFailures[] = {
      {.acceptNothing = true},
      {.piece = 7, .failAfter = 20},
      {.overReport = 1},
  };
  for (const host::StreamBehaviour& behaviour : writeFailures) {
    host::OutputStream out(behaviour);
    EXPECT_FALSE(plugin->state()->save(plugin->plugin(), out.stream()));
  }
  EXPECT_EQ(plugin.save(), before);
}

TEST(DunloState, StatesLongerThanSixteenMebibytesAreRefused) {
  DunloInstance plugin;
  const std::string header = "kit-state 1\nfrequency=60\n";
  {
    host::InputStream endless(header, {}, /*endless=*/true);
    EXPECT_FALSE(plugin->state()->load(plugin->plugin(), endless.stream()));
    EXPECT_EQ(endless.delivered(), kMaxStateBytes + 4096) << "stops at the limit";
  }
  std::string exact = header + "pad=";
  exact.resize(kMaxStateBytes, 'x');
  EXPECT_TRUE(plugin.load(exact));
  EXPECT_EQ(plugin->paramValue(0), 60);
  EXPECT_FALSE(plugin.load(exact + "\n"));
}

// The largest state that save writes is one that load takes: one byte more and save
// fails, offering the host nothing. The other A/B slot makes it large.
TEST(DunloState, SaveWritesNothingThatLoadWouldRefuse) {
  const auto withOther = [](std::size_t filler) {
    return "kit-state 1\nfrequency=60\ntext.kit.other=" +
           escapeStateValue("kit-state 1\nfrequency=120\ntext.note=" + std::string(filler, 'x')) + "\n";
  };
  DunloInstance probe;
  ASSERT_TRUE(probe.load(withOther(1000)));
  const std::size_t fixed = probe.save().size() - 1000;  // the saved size less the filler

  DunloInstance atLimit;
  ASSERT_TRUE(atLimit.load(withOther(kMaxStateBytes - fixed)));
  const std::string saved = atLimit.save();
  ASSERT_EQ(saved.size(), kMaxStateBytes);
  DunloInstance reloaded;
  ASSERT_TRUE(reloaded.load(saved));
  EXPECT_EQ(reloaded.save(), saved);

  DunloInstance over;
  ASSERT_TRUE(over.load(withOther(kMaxStateBytes - fixed + 1))) << "the loaded text itself is smaller";
  host::OutputStream out;
  EXPECT_FALSE(over->state()->save(over->plugin(), out.stream()));
  EXPECT_EQ(out.writes(), 0u);
  EXPECT_TRUE(out.data().empty());
}

// A name with control bytes (a CR before the line end of a hand-edited file) is taken
// without them, never left as the name from before the load.
TEST(DunloState, APresetNameWithControlBytesIsTakenWithoutThem) {
  const struct {
    const char* line;
    const char* saved;  // the preset-name line of the next save, if any
  } cases[] = {
      {"text.kit.preset=A\r\r\n", "\ntext.kit.preset=A\n"},
      {"text.kit.preset=Tab\tSub\x7f\n", "\ntext.kit.preset=TabSub\n"},
      {"text.kit.preset=\x01\x1b\n", nullptr},
  };
  for (const auto& c : cases) {
    DunloInstance plugin;
    ASSERT_TRUE(plugin.load("kit-state 1\ntext.kit.preset=Before\n"));
    ASSERT_TRUE(plugin.load(std::string("kit-state 1\n") + c.line)) << c.line;
    const std::string saved = plugin.save();
    EXPECT_EQ(saved.find("Before"), std::string::npos) << c.line;
    if (c.saved) {
      EXPECT_NE(saved.find(c.saved), std::string::npos) << saved;
    } else {
      EXPECT_EQ(saved.find("kit.preset"), std::string::npos) << saved;
    }
    EXPECT_EQ(saved.find('\r'), std::string::npos);
  }
}

// A host that reads back at the values rescan what it can (the values and the whole
// state, as hosts do that compare or save there) finds the load complete: the plug-in
// asks once, after everything the text holds is in (for a state the A/B slot too, and
// the preset name), whether the host loads a state or a preset file, and before the host
// hears that the preset loaded.
TEST(DunloState, TheValuesRescanComesOnceTheLoadIsComplete) {
  test::TempFolder folder;
  const fs::path file = folder.path() / "Mine.txt";
  const std::string text =
      "kit-state 1\nfrequency=60\nhq=1\nkit.ab=1\ntext.kit.other=kit-state 1\\nfrequency=150\\n\n";
  test::writeFile(file, text);
  for (const bool preset : {false, true}) {
    DunloInstance plugin;
    std::vector<std::string> seen;
    plugin.host.onRescan = [&](uint32_t flags) {
      EXPECT_EQ(flags, uint32_t{CLAP_PARAM_RESCAN_VALUES});
      EXPECT_EQ(plugin.host.count("preset-load.loaded"), 0u);
      seen.push_back(plugin.save());
    };
    if (preset) {
      const auto* ext = plugin->extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
      ASSERT_NE(ext, nullptr);
      ASSERT_TRUE(ext->from_location(plugin->plugin(), CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                     file.string().c_str(), nullptr));
    } else {
      ASSERT_TRUE(plugin.load(text + "text.kit.preset=Mine\n"));
    }
    ASSERT_EQ(seen.size(), 1u) << (preset ? "preset" : "state");
    EXPECT_EQ(seen[0], plugin.save()) << "what the host read in the rescan is the loaded state";
    if (!preset) {
      EXPECT_NE(seen[0].find("text.kit.other="), std::string::npos) << "A/B: " << seen[0];
    }
    EXPECT_NE(seen[0].find("text.kit.preset=Mine\n"), std::string::npos) << seen[0];
  }
}

TEST(DunloState, AnAcceptedLoadAsksForOneValuesRescanAndQueuesNoEvents) {
  DunloInstance plugin;
  ASSERT_TRUE(plugin.load("kit-state 1\nfrequency=60\nhq=1\n"));
  EXPECT_EQ(plugin.valueRescans(), 1u);
  host::InputEvents in;
  host::OutputEvents out;
  plugin->flush(in, out);
  EXPECT_EQ(out.size(), 0u) << "the host learns the values from the rescan";

  plugin.host.clearCalls();
  EXPECT_FALSE(plugin.load("kit-state"));
  EXPECT_EQ(plugin.host.count("params.rescan"), 0u);

  plugin.host.offer(host::HostExtension::params, false);
  EXPECT_TRUE(plugin.load("kit-state 1\nfrequency=70\n"));
  EXPECT_EQ(plugin.host.count("params.rescan"), 0u);
  EXPECT_EQ(plugin->paramValue(0), 70);
}

// A state accepted from anywhere leaves finite values in range and saves stably.
void expectSaneAfter(DunloInstance& plugin, const std::string& text, const std::string& context) {
  const bool accepted = plugin.load(text);
  plugin.expectSaneValues(context);
  const std::string saved = plugin.save();
  // Zoom and editor size as saved: usable by the window.
  for (size_t at = saved.find("\nui."); at != std::string::npos; at = saved.find("\nui.", at + 1)) {
    const size_t equals = saved.find('=', at);
    const std::optional<double> value = parseStateNumber(std::string_view(saved).substr(equals + 1));
    ASSERT_TRUE(value) << context;
    EXPECT_TRUE(std::isfinite(*value)) << context;
    EXPECT_GE(*value, 0.0) << context;
    EXPECT_LE(*value, 16384.0) << context;
  }
  if (accepted) {
    DunloInstance again;
    ASSERT_TRUE(again.load(saved)) << context;
    EXPECT_EQ(again.save(), saved) << context;
  }
}

TEST(DunloState, HostileTextsNeverCrashOrStoreNonFiniteValues) {
  DunloInstance plugin;
  std::mt19937 random(20261222);
  std::string noise(1 << 20, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  expectSaneAfter(plugin, noise, "1 MB of random bytes");
  expectSaneAfter(plugin, "kit-state 1\n" + noise, "a header and 1 MB of random bytes");

  const std::string golden = readGolden("b-playing.txt");
  for (size_t length = 0; length <= golden.size(); ++length)
    expectSaneAfter(plugin, golden.substr(0, length), "prefix " + std::to_string(length));

  const char* texts[] = {
      "kit-state 1\nfrequency=60\nfrequency=70\nfrequency=1e999\nfrequency=nan\n",
      "kit-state 1\nfrequency=inf\namount=-inf\nsub=-1e308\ntone=1e308\nhq=0.5\nmix=nan\n",
      "kit-state 1\nui.zoom=nan\nui.width=inf\nui.height=-5\nui.glow=inf\nui.trails=-nan\n",
      "kit-state 1\nui.zoom=3\nui.width=1e308\nui.height=4.9406564584124654e-324\n",
      "kit-state 1\nui.zoom=0.5\nui.width=1e-300\nui.height=0.4\n",
      "kit-state 1\nkit.ab=nan\ntext.kit.other=\\\\\\\nkit.ab=1e999\ntext.kit.other=\n",
      "kit-state 1\ntext.kit.other=kit-state 1\\nfrequency=nan\\nhq=inf\\n\nkit.ab=1\n",
  };
  for (const char* text : texts) expectSaneAfter(plugin, text, text);
}

}  // namespace
}  // namespace kit
