// The dunlo tool's preset and state commands, run as a user runs them, with the preset
// folder moved into a temporary folder by KIT_PRESETS.
#include <gtest/gtest.h>

#include <string>

#include "kit/state/StateText.h"
#include "tests/ToolRun.h"
#include "tests/state/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using kit::test::fileText;
using kit::test::writeFile;

using kit::test::ToolRun;
const auto quoted = kit::test::shellQuoted;

class DunloCli : public ::testing::Test {
protected:
  kit::test::TempFolder temp;
  fs::path presets = temp.path() / "root" / "audio.oskel.dunlo";

  ToolRun dunlo(const std::string& args) const {
    return kit::test::runTool(
        "KIT_PRESETS=" + quoted((temp.path() / "root").string()) + " " + quoted(KIT_DUNLO) + " " + args,
        temp.path());
  }
};

TEST_F(DunloCli, PresetsListsTheFolderFactoryAndUserPresetsWithStarsAndReasons) {
  writeFile(presets / "Warm Sub.txt", "kit-state 1\nfrequency=70\n");
  writeFile(presets / "Broken.txt", "frequency=70\n");
  writeFile(presets / "favourites.list", "808 Phone\nWarm Sub\n");
  const ToolRun run = dunlo("presets");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "folder " + presets.string());
  EXPECT_NE(run.out.find("\n808\n  * 808 Phone\n    808 Growl\n    Deep Sub Lift\nSynth Bass\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(
                "\nMix\n    Low End Glue\n    Phone Rescue\n    Club And Phone\n"
                "User\n  * Warm Sub\nNot offered as presets\n    Broken.txt  (no \"kit-state 1\" header)\n"),
            std::string::npos)
      << run.out;
}

// Files a user copied in that cannot be offered are named with the reason in their own
// section: what is never listed, those that do not begin as a state text among them.
TEST_F(DunloCli, PresetsNamesTheFilesItCannotOfferAndWhy) {
  const std::string text = "kit-state 1\nfrequency=70\n";
  for (const char* file :
       {"Good.txt", "a?b.txt", " Lead.txt", "..txt", "Loud.TXT", "tab\there.txt", "notes.md"})
    writeFile(presets / file, text);
  fs::create_directories(presets / "Folder.txt");
  fs::create_symlink(presets / "missing", presets / "Gone.txt");
  writeFile(presets / "Huge.txt", text);
  fs::resize_file(presets / "Huge.txt", kit::kMaxStateBytes + 1);
  const ToolRun run = dunlo("presets");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(
      run.out.find("User\n    Good\n"
                   "Not offered as presets\n"
                   "     Lead.txt  (not a preset's own file name; that preset is saved as \"Lead.txt\")\n"
                   "    ..txt  (no preset name can be made of it)\n"
                   "    Folder.txt  (a folder)\n"
                   "    Gone.txt  (a link to nothing)\n"
                   "    Huge.txt  (larger than 16 MiB)\n"
                   "    Loud.TXT  (the extension is not \".txt\" in small letters)\n"
                   "    a?b.txt  (not a preset's own file name; that preset is saved as \"ab.txt\")\n"
                   "    tab\\x09here.txt  (not a preset's own file name; that preset is saved as "
                   "\"tabhere.txt\")\n"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("notes.md"), std::string::npos) << "only .txt files are taken for presets";
}

TEST_F(DunloCli, StatePrintsWhatThePluginSavesAfterStatePresetAndValues) {
  const ToolRun values = dunlo("state sub=-6 hq=on 'tone=-20 %' frequency=1e2 'output=-3 dB' clip_guard=on");
  ASSERT_EQ(values.exitCode, 0) << values.err;
  EXPECT_EQ(values.out.substr(0, values.out.find("ui.zoom")),
            "kit-state 1\nfrequency=100\namount=50\ncharacter=20\nsub=-6\ntone=-20\nhq=1\n"
            "small_speaker=0\nmix=100\ndelta=0\noutput=-3\nclip_guard=1\nmatch=0\nmono_bass=0\nreach=100\n");

  // The state first, then the preset: the preset's values win, the rest of the state stays.
  writeFile(temp.path() / "project.txt", "kit-state 1\nfrequency=60\nhq=1\nui.zoom=2\n");
  const ToolRun both = dunlo("state --state " + quoted((temp.path() / "project.txt").string()) +
                             " --preset 'Phone Rescue' amount=10");
  ASSERT_EQ(both.exitCode, 0) << both.err;
  for (const char* line : {"\nfrequency=140\n", "\namount=10\n", "\nhq=1\n", "\nreach=100\n", "\nui.zoom=2\n",
                           "\ntext.kit.preset=Phone Rescue\n"})
    EXPECT_NE(both.out.find(line), std::string::npos) << line << " in\n" << both.out;

  // The output is fit for --state.
  writeFile(temp.path() / "saved.txt", both.out);
  const ToolRun again = dunlo("state --state " + quoted((temp.path() / "saved.txt").string()));
  EXPECT_EQ(again.out, both.out);

  // User presets by name, preset files by path.
  writeFile(presets / "Mine.txt", "kit-state 1\ncharacter=77\n");
  writeFile(temp.path() / "loose.txt", "kit-state 1\ncharacter=66\n");
  EXPECT_NE(dunlo("state --preset Mine").out.find("\ncharacter=77\n"), std::string::npos);
  EXPECT_NE(dunlo("state --preset Mine").out.find("\ntext.kit.preset=Mine\n"), std::string::npos);
  EXPECT_NE(
      dunlo("state --preset " + quoted((temp.path() / "loose.txt").string())).out.find("\ncharacter=66\n"),
      std::string::npos);
}

TEST_F(DunloCli, UnknownPresetsRefusedTextsAndBadValuesFail) {
  writeFile(temp.path() / "headless.txt", "frequency=60\n");
  writeFile(presets / "Broken.txt", "frequency=70\n");
  const struct {
    std::string args;
    const char* message;
  } cases[] = {
      {"state --preset 'No Such Preset'", "unknown preset"},
      {"state --preset Broken", "no \"kit-state 1\" header"},
      {"state --state " + quoted((temp.path() / "headless.txt").string()), "refused"},
      {"state --preset " + quoted((temp.path() / "headless.txt").string()), "refused"},
      {"state --state " + quoted((temp.path() / "missing.txt").string()), "no such file"},
      {"state nothing=1", "unknown key \"nothing\""},
      {"state hq=maybe", "cannot read"},
      {"state frequency", "key=value"},
  };
  for (const auto& c : cases) {
    const ToolRun run = dunlo(c.args);
    EXPECT_NE(run.exitCode, 0) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
}

// Preset names as people type them: any letter case when only one preset matches, else
// the nearest names, and where it looked: the factory presets and the user folder.
TEST_F(DunloCli, PresetNamesMatchInAnyCaseAndAMissOffersTheNearest) {
  writeFile(presets / "Warm Sub.txt", "kit-state 1\ncharacter=11\n");
  writeFile(presets / "Twin.txt", "kit-state 1\ncharacter=12\n");
  writeFile(presets / "TWIN.txt", "kit-state 1\ncharacter=13\n");
  const struct {
    const char* typed;
    const char* loads;  // the preset's own name
  } found[] = {{"phone rescue", "Phone Rescue"},
               {"PHONE RESCUE", "Phone Rescue"},
               {"808_phone", "808 Phone"},
               {"warm sub", "Warm Sub"},
               {"Twin", "Twin"},
               {"TWIN", "TWIN"}};
  for (const auto& f : found) {
    const ToolRun run = dunlo(std::string("state --preset ") + quoted(f.typed));
    EXPECT_EQ(run.exitCode, 0) << f.typed << ": " << run.err;
    EXPECT_NE(run.out.find(std::string("\ntext.kit.preset=") + f.loads + "\n"), std::string::npos)
        << f.typed << ":\n"
        << run.out;
  }
  const std::string searched = "(searched the 15 factory presets, the user presets in " + presets.string();
  const struct {
    const char* typed;
    std::string says;
  } missed[] = {
      {"808",
       "unknown preset \"808\"; did you mean \"808 Phone\", \"808 Growl\" or \"Deep Sub Lift\"? " + searched},
      {"Phone Rescu", "did you mean \"Phone Rescue\"?"},
      {"warm sup", "did you mean \"Warm Sub\"?"},
      {"twin", "\"twin\" matches several presets; did you mean \"TWIN\" or \"Twin\"?"},
      {"zzzz", "unknown preset \"zzzz\" " + searched + " and the files; dunlo presets lists them)"},
  };
  for (const auto& m : missed) {
    const ToolRun run = dunlo(std::string("state --preset ") + quoted(m.typed));
    EXPECT_NE(run.exitCode, 0) << m.typed;
    EXPECT_NE(run.err.find(m.says), std::string::npos) << m.says << "\nin: " << run.err;
  }
  // A folder that does not exist is named as such.
  fs::remove_all(presets);
  EXPECT_NE(dunlo("state --preset zzzz").err.find(presets.string() + ", a folder that does not exist yet,"),
            std::string::npos);
}

TEST_F(DunloCli, StateTakesKeysInAnySpellingAndSaysWhenAValueIsClamped) {
  const ToolRun run = dunlo(
      "state frequency=300 'Small Speaker=on' HQ=1 'sub=-70 dB' 'Clip Guard=on' MATCH=on 'Mono Bass=on'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("ui.zoom")),
            "kit-state 1\nfrequency=200\namount=50\ncharacter=20\nsub=-60\ntone=0\nhq=1\n"
            "small_speaker=1\nmix=100\ndelta=0\noutput=0\nclip_guard=1\nmatch=1\nmono_bass=1\nreach=100\n");
  EXPECT_EQ(run.err,
            "dunlo state: frequency=300 Hz is above 200 Hz; using 200 Hz\n"
            "dunlo state: sub=-70 dB is below -60 dB (-inf dB); using -60 dB (-inf dB)\n");
  const ToolRun typo = dunlo("state charcter=10");
  EXPECT_NE(typo.err.find("unknown key \"charcter\"; did you mean \"character\"?"), std::string::npos)
      << typo.err;
}

TEST_F(DunloCli, RenderTakesStateAndPresetThroughTheSameOptions) {
  const std::string out = quoted((temp.path() / "out.wav").string());
  const ToolRun bad = dunlo("render --demo " + out + " --preset 'No Such Preset'");
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.err.find("unknown preset"), std::string::npos) << bad.err;
  const ToolRun good = dunlo("render --demo " + out + " --preset 'Phone Rescue'");
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_TRUE(fs::exists(temp.path() / "out.wav"));
}

}  // namespace
