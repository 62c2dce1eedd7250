// The preset folder on disk: where it is, what is listed, how files are read and
// replaced, favourites, and the browser's list and filter.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "kit/state/FactoryPreset.h"
#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"
#include "kit/state/StateText.h"
#include "tests/state/TempFolder.h"

namespace kit {
namespace {

namespace fs = std::filesystem;
using test::fileText;
using test::TempFolder;
using test::writeFile;

EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> fs::path {
    const auto found = values.find(name);
    return found == values.end() ? fs::path() : fs::path(found->second);
  };
}

TEST(PresetFolder, FollowsKitPresetsThenTheXdgDataFolderThenTheTemporaryFolder) {
  const struct {
    std::map<std::string, std::string> env;
    const char* maker;
    const char* folder;
  } cases[] = {
      {{{"KIT_PRESETS", "/p"}, {"XDG_DATA_HOME", "/x"}}, "Oskel", "/p/com.example.dunlo"},
      {{{"KIT_PRESETS", ""}, {"XDG_DATA_HOME", "/x"}}, "Oskel", "/x/Oskel/com.example.dunlo"},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "qor/kit", "/x/qor/kit/com.example.dunlo"},
      {{{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}}, "Oskel", "/h/.local/share/Oskel/com.example.dunlo"},
      {{{"HOME", "/h"}, {"APPDATA", "/a"}}, "Oskel", "/h/.local/share/Oskel/com.example.dunlo"},
      {{{"HOME", ""}, {"TMPDIR", "/t"}}, "Oskel", "/t/Oskel/com.example.dunlo"},
      {{{"TMPDIR", "t"}}, "Oskel", "/tmp/Oskel/com.example.dunlo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(presetFolder("com.example.dunlo", c.maker, environment(c.env)), fs::path(c.folder)) << c.folder;
}

class PresetFolderTest : public ::testing::Test {
protected:
  TempFolder temp;
  fs::path folder = temp.path() / "Oskel" / "com.example.dunlo";
  static constexpr std::string_view kText = "kit-state 1\nfrequency=60\n";
};

TEST_F(PresetFolderTest, ListsRegularTxtFilesWhoseStemIsAPresetNameInByteOrder) {
  PresetLibrary library(folder);
  EXPECT_TRUE(library.listUserPresets().empty()) << "a missing folder lists nothing";
  EXPECT_FALSE(fs::exists(folder)) << "nothing is created before a write";

  ASSERT_TRUE(library.writeUserPreset("alpha", kText));
  ASSERT_TRUE(library.writeUserPreset("Warm/Sub?", kText));
  for (const char* other : {"Zed.txt", "x.TXT", ".txt", "..txt", "a?b.txt", "tab\there.txt", " lead.txt",
                            "CON.txt", "notes.md", "favourites.list", ".alpha.txt.1-2.tmp"})
    writeFile(folder / other, kText);
  fs::create_directory(folder / "folder.txt");
  fs::create_symlink(folder / "alpha.txt", folder / "link.txt");
  fs::create_symlink(folder / "missing", folder / "dangling.txt");

  EXPECT_EQ(library.listUserPresets(), (std::vector<std::string>{"WarmSub", "Zed", "alpha", "link"}));
  EXPECT_EQ(fileText(folder / "WarmSub.txt"), kText) << "written byte for byte";
}

TEST_F(PresetFolderTest, AFileThatCannotBeLoadedFailsAloneWithItsReason) {
  PresetLibrary library(folder);
  ASSERT_TRUE(library.writeUserPreset("good", kText));
  writeFile(folder / "headless.txt", "frequency=60\n");
  fs::create_directory(folder / "dir.txt");
  ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);  // opening it would block
  writeFile(folder / "huge.txt", "kit-state 1\n");
  fs::resize_file(folder / "huge.txt", kMaxStateBytes + 1);  // sparse: cheap to make
  writeFile(folder / "limit.txt", "kit-state 1\n");
  fs::resize_file(folder / "limit.txt", kMaxStateBytes);

  const struct {
    std::string name;
    PresetFileError error;
  } cases[] = {
      {"good", PresetFileError::none},
      {"Good?", PresetFileError::missing},
      {"headless", PresetFileError::notStateText},
      {"dir", PresetFileError::unreadable},
      {"pipe", PresetFileError::unreadable},
      {"huge", PresetFileError::tooLarge},
      {"limit", PresetFileError::none},
      {"nothing", PresetFileError::missing},
      {"go\nod", PresetFileError::badName},
      {"...", PresetFileError::badName},
      {"", PresetFileError::badName},
  };
  for (const auto& c : cases) {
    const PresetFile file = library.readPresetFile(c.name);
    EXPECT_EQ(file.error, c.error) << c.name << ": " << describe(file.error);
    EXPECT_EQ(library.readUserPreset(c.name).has_value(), c.error == PresetFileError::none) << c.name;
  }
  EXPECT_EQ(library.readUserPreset("good"), kText);
  EXPECT_EQ(library.readUserPreset("../good"), kText) << "read by its stem";
  EXPECT_EQ(library.listUserPresets(), (std::vector<std::string>{"good", "limit"}))
      << "only files that load are offered";
  std::vector<std::string> reasons;
  for (const UnlistedFile& file : library.unlistedFiles()) reasons.push_back(file.file + ": " + file.reason);
  EXPECT_EQ(reasons,
            (std::vector<std::string>{"dir.txt: a folder", "headless.txt: no \"kit-state 1\" header",
                                      "huge.txt: larger than 16 MiB", "pipe.txt: not a regular file"}));
}

TEST_F(PresetFolderTest, WritesReplaceTheOldFileOrLeaveItWhole) {
  PresetLibrary library(folder);
  EXPECT_FALSE(library.writeUserPreset("???", kText));
  EXPECT_FALSE(library.writeUserPreset("nul", kText));
  EXPECT_FALSE(fs::exists(folder)) << "refused names write nothing";

  ASSERT_TRUE(library.writeUserPreset("keep", kText));
  ASSERT_TRUE(library.writeUserPreset("keep", "kit-state 1\nfrequency=70\n"));
  EXPECT_EQ(fileText(folder / "keep.txt"), "kit-state 1\nfrequency=70\n");

  // A write that fails part-way (the file-size limit stands in for a full disk) keeps
  // the old file and leaves no temporary file behind.
  const std::string old = fileText(folder / "keep.txt");
  const std::string big = "kit-state 1\n" + std::string(64 * 1024, 'x');
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool wrote = library.writeUserPreset("keep", big);
  const bool wroteNew = library.writeUserPreset("fresh", big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(wroteNew);
  EXPECT_EQ(fileText(folder / "keep.txt"), old);
  EXPECT_FALSE(fs::exists(folder / "fresh.txt"));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "keep.txt");
  }
  EXPECT_EQ(entries, 1);

  // A folder that cannot be made fails the write.
  writeFile(temp.path() / "file", "x");
  EXPECT_FALSE(PresetLibrary(temp.path() / "file" / "sub").writeUserPreset("a", kText));
}

TEST_F(PresetFolderTest, FavouritesAreReadForgivinglyAndRewrittenSorted) {
  writeFile(folder / "favourites.list",
            "Warm Sub\r\n\r\nalpha\nZed\nWarm Sub\nbad\x01name\n\nlast without end");
  PresetLibrary library(folder);
  EXPECT_EQ(library.favourites(),
            (std::set<std::string, std::less<>>{"Warm Sub", "Zed", "alpha", "last without end"}));
  EXPECT_TRUE(library.setFavourite("Zed", true));
  EXPECT_EQ(fileText(folder / "favourites.list"), "Warm Sub\nZed\nalpha\nlast without end\n");
  EXPECT_TRUE(library.setFavourite("alpha", false));
  EXPECT_TRUE(library.setFavourite("\xc3\xa4", true));
  EXPECT_EQ(fileText(folder / "favourites.list"), "Warm Sub\nZed\nlast without end\n\xc3\xa4\n");
  EXPECT_FALSE(library.setFavourite("two\nlines", true));
  EXPECT_FALSE(library.isFavourite("two\nlines"));
  EXPECT_EQ(PresetLibrary(folder).favourites(), library.favourites());

  // A missing folder is created; a folder that cannot be written keeps the change in memory.
  PresetLibrary fresh(temp.path() / "new" / "folder");
  EXPECT_TRUE(fresh.setFavourite("x", true));
  EXPECT_EQ(fileText(temp.path() / "new" / "folder" / "favourites.list"), "x\n");
  writeFile(temp.path() / "file", "x");
  PresetLibrary blocked(temp.path() / "file" / "sub");
  EXPECT_FALSE(blocked.setFavourite("x", true));
  EXPECT_TRUE(blocked.isFavourite("x"));
}

// Two tracks, two instances, one folder: each star goes into the file as it is then.
TEST_F(PresetFolderTest, FavouritesOfTwoLibrariesOnOneFolderKeepEveryStar) {
  PresetLibrary first(folder), second(folder);
  ASSERT_TRUE(first.setFavourite("one", true));
  ASSERT_TRUE(second.setFavourite("two", true));
  EXPECT_EQ(fileText(folder / "favourites.list"), "one\ntwo\n");
  EXPECT_EQ(second.favourites(), (std::set<std::string, std::less<>>{"one", "two"}));
  ASSERT_TRUE(first.setFavourite("one", false));
  EXPECT_EQ(fileText(folder / "favourites.list"), "two\n");
  EXPECT_EQ(first.favourites(), (std::set<std::string, std::less<>>{"two"})) << "in step with the file";
}

TEST_F(PresetFolderTest, FourProcessesStarringAtOnceKeepAllTheirStars) {
  constexpr int kProcesses = 4, kStars = 50;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      char go;
      (void)::read(start[0], &go, 1);  // returns when the parent closes its end: all start together
      PresetLibrary library(folder);
      // A star the lock's bounded wait refused (a loaded machine) is reported; the user
      // would click again, and so does this.
      int refused = 0;
      for (int i = 0; i < kStars; ++i) {
        const std::string name = "star " + std::to_string(p * kStars + i);
        int tries = 0;
        while (!library.setFavourite(name, true) && ++tries < 20) {}
        refused += tries == 20;
      }
      ::_exit(refused);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  int refused = 0;
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    refused += WEXITSTATUS(status);
  }
  // Every star that was taken is kept (without the lock about three in four were lost).
  EXPECT_EQ(PresetLibrary(folder).favourites().size(), std::size_t(kProcesses * kStars - refused));
  EXPECT_EQ(refused, 0) << "even a loaded machine takes a star within twenty tries";
}

// A file that is there but cannot be read keeps its names: the star stays in memory only.
TEST_F(PresetFolderTest, AFavouritesFileThatCannotBeReadIsNeverReplaced) {
  const struct {
    const char* what;
    void (*make)(const fs::path& file);
  } cases[] = {
      {"over the size limit",
       [](const fs::path& file) {
         writeFile(file, "kept\n");
         fs::resize_file(file, kMaxStateBytes + 1);  // sparse: cheap to make
       }},
      {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }},
      {"a pipe", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    const fs::path own = temp.path() / c.what;
    fs::create_directories(own);
    c.make(own / "favourites.list");
    const fs::file_status before = fs::status(own / "favourites.list");
    const auto size = before.type() == fs::file_type::regular ? fs::file_size(own / "favourites.list") : 0;
    PresetLibrary library(own);
    EXPECT_FALSE(library.setFavourite("x", true)) << c.what;
    EXPECT_TRUE(library.isFavourite("x")) << c.what;
    EXPECT_EQ(fs::status(own / "favourites.list").type(), before.type()) << c.what;
    if (before.type() == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(own / "favourites.list"), size) << c.what;
      EXPECT_EQ(fileText(own / "favourites.list").substr(0, 5), "kept\n") << c.what;
    }
  }
}

// A link stays a link: what it points to is replaced, with its temporary file made
// beside the target, never in the preset folder.
TEST_F(PresetFolderTest, SavingThroughASymbolicLinkReplacesItsTarget) {
  const fs::path shared = temp.path() / "shared";
  writeFile(shared / "favs", "old\n");
  writeFile(shared / "real.txt", kText);
  fs::create_directories(folder);
  fs::create_symlink(shared / "favs", folder / "favourites.list");
  fs::create_symlink("../../shared/real.txt", folder / "Mine.txt");  // relative to the link
  fs::create_symlink(shared / "later.txt", folder / "Later.txt");    // nothing there yet

  PresetLibrary library(folder);
  ASSERT_TRUE(library.setFavourite("new", true));
  ASSERT_TRUE(library.writeUserPreset("Mine", "kit-state 1\nfrequency=70\n"));
  ASSERT_TRUE(library.writeUserPreset("Later", kText));
  for (const char* link : {"favourites.list", "Mine.txt", "Later.txt"})
    EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
  EXPECT_EQ(fileText(shared / "favs"), "new\nold\n");
  EXPECT_EQ(fileText(shared / "real.txt"), "kit-state 1\nfrequency=70\n");
  EXPECT_EQ(fileText(shared / "later.txt"), kText);
  EXPECT_EQ(library.readUserPreset("Mine"), "kit-state 1\nfrequency=70\n");

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(shared)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".favourites.lock", "Later.txt", "Mine.txt", "favourites.list",
                                            "favs", "later.txt", "real.txt"}))
      << "no temporary file left anywhere";

  fs::create_symlink("loop.txt", folder / "loop.txt");
  EXPECT_FALSE(library.writeUserPreset("loop", kText));
  EXPECT_TRUE(fs::is_symlink(folder / "loop.txt"));
}

// A folder that could not be worked out is empty: nothing is read from or written to the
// process's current folder, where such relative names would land.
TEST_F(PresetFolderTest, AnEmptyFolderHoldsNothingAndTakesNothing) {
  writeFile(temp.path() / "favourites.list", "Stray\n");
  writeFile(temp.path() / "Stray.txt", kText);
  const fs::path before = fs::current_path();
  fs::current_path(temp.path());
  PresetLibrary library({});
  const bool wrote = library.writeUserPreset("Other", kText);
  const bool starred = library.setFavourite("Other", true);
  const std::vector<std::string> listed = library.listUserPresets();
  const PresetFile read = library.readPresetFile("Stray");
  fs::current_path(before);

  EXPECT_FALSE(wrote);
  EXPECT_FALSE(starred);
  EXPECT_TRUE(library.isFavourite("Other")) << "kept in memory";
  EXPECT_FALSE(library.isFavourite("Stray"));
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(read.error, PresetFileError::missing);
  EXPECT_EQ(fileText(temp.path() / "favourites.list"), "Stray\n");
  EXPECT_FALSE(fs::exists(temp.path() / "Other.txt"));
  EXPECT_FALSE(fs::exists(temp.path() / ".favourites.lock"));
}

TEST_F(PresetFolderTest, EntriesFilterAndCategories) {
  const FactoryPreset factory[] = {
      {"808 Phone", "808", "kit-state 1\n"},
      {"Warm Sub", "Synth Bass", "kit-state 1\n"},
      {"Glue", "Mix", "kit-state 1\n"},
  };
  PresetLibrary library(folder);
  EXPECT_EQ(presetCategories(library.presetEntries(factory)),
            (std::vector<std::string>{"808", "Synth Bass", "Mix"}))
      << "no User without user presets";
  ASSERT_TRUE(library.writeUserPreset("Warm Sub", kText));
  ASSERT_TRUE(library.writeUserPreset("Mine", kText));
  library.setFavourite("Warm Sub", true);
  library.setFavourite("Glue", true);

  const std::vector<PresetEntry> entries = library.presetEntries(factory);
  const auto names = [](const std::vector<PresetEntry>& list) {
    std::vector<std::string> out;
    for (const PresetEntry& entry : list) out.push_back(entry.name + (entry.favourite ? "*" : ""));
    return out;
  };
  EXPECT_EQ(names(entries),
            (std::vector<std::string>{"808 Phone", "Warm Sub*", "Glue*", "Mine", "Warm Sub*"}));
  EXPECT_EQ(entries[3].category, "User");
  EXPECT_EQ(presetCategories(entries), (std::vector<std::string>{"808", "Synth Bass", "Mix", "User"}));

  const struct {
    PresetFilter filter;
    std::vector<std::string> names;
  } cases[] = {
      {{}, names(entries)},
      {{"WARM", "", false}, {"Warm Sub*", "Warm Sub*"}},
      {{"bass", "", false}, {"Warm Sub*"}},
      {{"USER", "", false}, {"Mine", "Warm Sub*"}},
      {{"", "User", true}, {"Warm Sub*"}},
      {{"", "", true}, {"Warm Sub*", "Glue*", "Warm Sub*"}},
      {{"", "user", false}, {}},
      {{"zzz", "", false}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names(filterPresetEntries(entries, c.filter)), c.names)
        << c.filter.search << "/" << c.filter.category;
}

}  // namespace
}  // namespace kit
