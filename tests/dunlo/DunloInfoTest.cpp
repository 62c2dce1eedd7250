// Runs the built dunlo binary as a user would and checks what it prints and answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/ToolRun.h"
#include "tests/state/TempFolder.h"

namespace {

namespace fs = std::filesystem;

using kit::test::runTool;
using kit::test::TempFolder;
using kit::test::ToolRun;
// The commands are built as shell text, so paths are quoted before they are joined in.
const auto quoted = kit::test::shellQuoted;

// Runs exe with args; env is a prefix such as "HOME=/x".
ToolRun run(const std::string& exe, const std::string& args, const TempFolder& tmp,
            const std::string& env = "") {
  // The environment prefix has to come before the program for the shell to treat it as an
  // assignment. Taking exe as a parameter lets a test run a copy of the tool from another folder.
  return runTool(env + " " + quoted(exe) + " " + args, tmp.path());
}

const std::string dunlo = KIT_DUNLO;
const std::string fixture = KIT_HOST_FIXTURE;

// The expected lines are looked up one by one as substrings, so their order in the output is not
// checked.
TEST(DunloInfo, PrintsDescriptorPortsLatencyAndParameters) {
  TempFolder tmp;
  const ToolRun r = run(dunlo, "info " + quoted(fixture), tmp);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  // The fixture has a stepped parameter, whose texts are listed for each step 0, 1 and 2, and one
  // with the range 0 to 1, whose texts are sampled at every quarter. Flags 0x21 is bit 0 (stepped)
  // plus bit 5 (automatable).
  for (const char* line : {
           "  id            org.kit.fixture\n",
           "  clap version  1.2.6\n",
           "  features      audio-effect, stereo\n",
           "extensions      clap.audio-ports, clap.params, clap.latency\n",
           "  input  0: id 0 \"In\", 2 channels, type stereo, flags 0x1 (main), in-place pair 0\n",
           "note ports\n  (none)\n",
           "latency         12 samples at 48000 Hz\n",
           "parameters (2)\n",
           "     range 0 .. 1, default 0.5 (\"50 %\"), value 0.5 (\"50 %\")\n",
           "     flags 0x21 stepped automatable\n",
           "     texts 0 \"mode 0\", 1 \"mode 1\", 2 \"mode 2\"\n",
           "     texts 0 \"0 %\", 0.25 \"25 %\", 0.5 \"50 %\", 0.75 \"75 %\", 1 \"100 %\"\n",
       }) {
    EXPECT_NE(r.out.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << r.out;
  }
  // Without the option the rate is 48000, as checked above. Here the option follows the path and
  // is joined to its value by "=", and the latency stays 12 because it is counted in samples.
  const ToolRun at44 = run(dunlo, "info " + quoted(fixture) + " --sample-rate=44100", tmp);
  EXPECT_NE(at44.out.find("latency         12 samples at 44100 Hz"), std::string::npos);
}

TEST(DunloInfo, DefaultPathIsTheBuildTreeThenTheUserClapFolder) {
  TempFolder tmp;
  // A build tree: <tree>/tools/dunlo/dunlo beside <tree>/Dunlo.clap.
  const fs::path tree = tmp.path() / "tree", home = tmp.path() / "home";
  // The search starts from where the executable lies, so the test builds its own tree and runs a
  // copy of the tool inside it.
  fs::create_directories(tree / "tools" / "dunlo");
  fs::create_directories(home / ".clap");
  const fs::path exe = tree / "tools" / "dunlo" / "dunlo";
  fs::copy_file(dunlo, exe);
  fs::copy_file(fixture, tree / "Dunlo.clap");
  // The user folder is looked up under HOME, so the test redirects it and a plug-in installed on
  // the machine cannot be found instead.
  const std::string env = "HOME=" + quoted(home.string());

  ToolRun r = run(exe.string(), "info", tmp, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("module          " + (tree / "Dunlo.clap").string() + "\n"), std::string::npos)
      << r.out;

  // Moving the module rather than copying it leaves one candidate, so the second run can succeed
  // only through the user folder.
  fs::rename(tree / "Dunlo.clap", home / ".clap" / "Dunlo.clap");
  r = run(exe.string(), "info", tmp, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("module          " + (home / ".clap" / "Dunlo.clap").string()), std::string::npos)
      << r.out;

  // With neither place holding the module the run fails with exit code 1, and the message must
  // name the user folder's path.
  fs::remove(home / ".clap" / "Dunlo.clap");
  r = run(exe.string(), "info", tmp, env);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find((home / ".clap" / "Dunlo.clap").string()), std::string::npos) << r.err;
}

TEST(DunloInfo, BadCommandLinesAndModulesAreRefusedWithAMessage) {
  TempFolder tmp;
  // Exit code 2 marks a command line that is wrong in itself. Exit code 1 marks a well-formed one
  // whose module is missing, is not a plug-in or lacks the requested id. The bad sample rates come
  // with a valid module, so only the number can be the cause.
  const struct {
    std::string args;
    int exitCode;
    const char* message;  // part of stderr
  } cases[] = {
      {"", 2, "usage: dunlo"},
      {"frobnicate", 2, "unknown command \"frobnicate\""},
      {"info --colour", 2, "unknown option --colour"},
      {"info --sample-rate", 2, "needs a value"},
      {"info --sample-rate abc " + quoted(fixture), 2, "not a number: abc"},
      {"info --sample-rate 0 " + quoted(fixture), 2, "above 0"},
      {"info a.clap b.clap", 2, "at most one path"},
      {"info /nonexistent/x.clap", 1, "/nonexistent/x.clap"},
      {"info " + quoted(KIT_HOST_NOT_A_PLUGIN), 1, "exports no clap_entry"},
      {"info --plugin-id org.kit.other " + quoted(fixture), 1, "org.kit.other"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(dunlo, c.args, tmp);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    // A refused command writes nothing to stdout; the message goes to stderr alone.
    EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
  }
  // Help that was asked for exits with 0 and prints to stdout, unlike the usage text for an empty
  // command line in the first case.
  const ToolRun help = run(dunlo, "help", tmp);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("  info [path]"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--sample-rate <hz>"), std::string::npos) << help.out;
}

#ifdef KIT_DUNLO_CLAP
// The built tool without a path finds the Dunlo.clap of its own build tree, and shows
// the product as a host sees it.
TEST(DunloInfo, FindsAndDescribesTheBuiltPlugin) {
  TempFolder tmp;
  // HOME is an empty temporary folder, so only the build tree can supply the plug-in.
  const ToolRun r = run(dunlo, "info", tmp, "HOME=" + quoted(tmp.path().string()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The tool prints a normalized path, so the build's path has any "." and ".." parts removed
  // before the two are compared.
  EXPECT_NE(r.out.find("module          " + fs::path(KIT_DUNLO_CLAP).lexically_normal().string() + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(".dunlo\n"), std::string::npos) << r.out;  // the id's suffix
  // The count is exact: adding or removing a parameter of the plug-in means changing this line.
  EXPECT_NE(r.out.find("parameters (14)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("latency         0 samples at 48000 Hz\n"), std::string::npos) << r.out;
  // These two phrases must appear nowhere in the output; they would show that the plug-in left
  // something undescribed.
  EXPECT_EQ(r.out.find("get_info failed"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("(no text)"), std::string::npos) << r.out;
}
#endif

}  // namespace
