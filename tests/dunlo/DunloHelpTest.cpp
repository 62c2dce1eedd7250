// dunlo's help, run as a user asks for it: the general help, each command's own, and
// whether what the help offers is what the command line takes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/ToolRun.h"
#include "tests/state/TempFolder.h"

namespace {

using kit::test::runTool;
using kit::test::TempFolder;
using kit::test::ToolRun;
// Paths are pasted into one shell command line, so each is quoted to stay a single word.
const auto quoted = kit::test::shellQuoted;

// HOME points into the test's temporary folder, so nothing in the real home directory can change
// what dunlo finds. The args go in unquoted: callers can pass several words, but must quote paths
// themselves.
ToolRun dunlo(const std::string& args, const TempFolder& tmp) {
  return runTool("HOME=" + quoted(tmp.path().string()) + " " + quoted(KIT_DUNLO) + " " + args, tmp.path());
}

// The option names listed in a command's own help.
std::vector<std::string> listedOptions(const std::string& help) {
  // Each entry is ready to be put after "--": a line "  --sample-rate <hz>" gives "sample-rate=1",
  // an option without a <value> gives its bare name.
  std::vector<std::string> names;
  const size_t from = help.find("\noptions:\n");
  // Help without an options section yields an empty list, so a caller's loop over it checks
  // nothing.
  if (from == std::string::npos) return names;
  // The section ends at the next blank line. If there is none, find returns npos, the count is
  // larger than what remains, and substr takes the rest.
  const std::string section = help.substr(from, help.find("\n\n", from + 1) - from);
  // A newline and exactly two spaces must come before the dashes, so an option mentioned inside a
  // description is not taken for a listed one. Group 2 matches only when a <value> follows.
  const std::regex option("\n  --([a-z-]+)( <[^>]*>)?");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), option); it != std::sregex_iterator();
       ++it)
    names.push_back((*it)[1].str() + ((*it)[2].matched ? "=1" : ""));
  return names;
}

TEST(DunloHelp, TheGeneralHelpShowsWhichOptionsBelongToWhichCommand) {
  TempFolder tmp;
  for (const char* asked : {"help", "--help", "-h"}) {
    const ToolRun r = dunlo(asked, tmp);
    EXPECT_EQ(r.exitCode, 0) << asked;
    EXPECT_NE(r.out.find("  info [path]\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("      options: --plugin-id <id>, --sample-rate <hz>\n"), std::string::npos)
        << r.out;
    // Only render's own paragraph is cut out, up to the blank line. The whole text also holds
    // info's --sample-rate, which would fail the absence check below.
    const size_t render = r.out.find("  render ");
    if (render == std::string::npos) continue;  // a build without libsndfile has no render
    const std::string renderPart = r.out.substr(render, r.out.find("\n\n", render) - render);
    EXPECT_NE(renderPart.find("--quality <0-10>"), std::string::npos) << renderPart;
    EXPECT_EQ(renderPart.find("--sample-rate"), std::string::npos) << renderPart;
  }
  // Asking for help on a command that does not exist is a usage error: exit code 2, with the
  // message on stderr.
  const ToolRun unknown = dunlo("help frobnicate", tmp);
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown command \"frobnicate\""), std::string::npos) << unknown.err;
}

TEST(DunloHelp, EachCommandsHelpIsTheSameWhereverItIsAskedAndListsWhatTheParserTakes) {
  TempFolder tmp;
  for (const char* command : {"info", "state", "presets", "render"}) {
    SCOPED_TRACE(command);
    const ToolRun help = dunlo(std::string("help ") + command, tmp);
    // Only render may be left out of a build; for the other commands exit code 2 fails the
    // assertion below.
    if (std::string(command) == "render" && help.exitCode == 2) continue;  // no render in this build
    ASSERT_EQ(help.exitCode, 0) << help.err;
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(help.out.rfind(std::string("usage: dunlo ") + command, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("\nexamples:\n  dunlo "), std::string::npos) << help.out;
    // In the last form --help comes after a path and an option that does not exist, and must still
    // win over both.
    for (const std::string& asked : {std::string(command) + " --help", std::string(command) + " -h",
                                     std::string(command) + " x.wav --bogus --help"})
      EXPECT_EQ(dunlo(asked, tmp).out, help.out) << asked;
    // Every option the help lists is one the command takes; --help itself is never
    // refused as unknown, and an option of another command is.
    for (const std::string& option : listedOptions(help.out)) {
      // For "sample-rate=1" in info this runs "info --sample-rate=1 --plugin-id=none". The exit
      // code is left unchecked because the command may fail for other reasons; only a refusal of
      // the option name counts. Since --plugin-id is appended each time, a command that lists
      // options must take it too.
      const ToolRun r = dunlo(std::string(command) + " --" + option + " --plugin-id=none", tmp);
      EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << option << ": " << r.err;
    }
    // The refusal has to name the command it was given to, so the hint leads to the right help.
    const ToolRun other = dunlo(std::string(command) + " --out-dir-x", tmp);
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("unknown option --out-dir-x (dunlo " + std::string(command) +
                             " --help lists its options)"),
              std::string::npos)
        << other.err;
  }
  const ToolRun info = dunlo("help info", tmp);
  EXPECT_NE(info.out.find("--sample-rate <hz>"), std::string::npos) << info.out;
  const ToolRun render = dunlo("render --help", tmp);
  // Exit code 0 here means this build has render. Its help must not list --sample-rate, and the
  // parser must refuse it, although info takes it.
  if (render.exitCode == 0) {
    EXPECT_EQ(render.out.find("--sample-rate"), std::string::npos) << render.out;
    EXPECT_NE(dunlo("render --sample-rate 44100", tmp).err.find("unknown option --sample-rate"),
              std::string::npos);
  }
}

#ifdef KIT_DUNLO_CLAP
// The keys come from the plug-in itself: its parameter list and saved state.
TEST(DunloHelp, StateAndRenderHelpAndInfoListEveryKeyWithRangeDefaultAndTexts) {
  TempFolder tmp;
  const ToolRun state = dunlo("state --help --plugin " + quoted(KIT_DUNLO_CLAP), tmp);
  ASSERT_EQ(state.exitCode, 0);
  // The line breaks at both ends pin whole lines, so a changed range, default or extra text fails.
  // Sub shows its lowest value with the plug-in's own text in brackets, as that text differs from
  // the number.
  for (const char* line : {
           "\n  frequency      Frequency: 40 Hz to 200 Hz, default 100 Hz\n",
           "\n  sub            Sub: -60 dB (-inf dB) to 0.0 dB, default 0.0 dB\n",
           "\n  tone           Tone: -100 % to 100 %, default 0 %\n",
           "\n  small_speaker  Small Speaker: Off or On, default Off\n",
       })
    EXPECT_NE(state.out.find(line), std::string::npos) << line << "in\n" << state.out;
  const ToolRun info = dunlo("info " + quoted(KIT_DUNLO_CLAP), tmp);
  // The key must fill its line, so "sub" cannot be satisfied by a longer key that starts the same
  // way.
  for (const char* key :
       {"frequency", "amount", "character", "sub", "tone", "hq", "small_speaker", "mix", "delta"})
    EXPECT_NE(info.out.find(std::string("\n     key ") + key + "\n"), std::string::npos) << key;
  // Without a plug-in the help still helps.
  const ToolRun none = dunlo("state --help --plugin /nonexistent/x.clap", tmp);
  // A plug-in that cannot be loaded does not make help fail; one line telling where to find the
  // keys stands in for the list.
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_NE(none.out.find("parameter keys: dunlo info lists them once a plug-in loads"), std::string::npos)
      << none.out;
}
#endif

}  // namespace
