// The preset folder and atomic writes on Windows: "KIT_PRESETS", then "APPDATA", then
// the temporary folder; writes replace the old file whole.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kit/state/PresetFiles.h"
#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// Checks which folder the presets land in on Windows and what a write leaves there. The path cases
// feed presetFolder a lookup backed by a map, so no real variable steers them; the Unicode case
// sets a real variable and goes through the process's own lookup. The last case drives
// PresetLibrary on a real folder and compares the complete directory listing, so a leftover file
// fails it.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> fs::path {
    const auto found = values.find(name);
    return found == values.end() ? fs::path() : fs::path(found->second);
  };
}

// GetTempPathW returns the length without the terminating null, and the string is built from
// exactly that many characters.
fs::path temporaryFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  return fs::path(std::wstring(buffer, length));
}

TEST(PresetFolderWindows, FollowsKitPresetsThenAppDataThenTheTemporaryFolder) {
  // An empty KIT_PRESETS counts as unset, so the second case falls through to APPDATA. The maker
  // becomes part of the path except under KIT_PRESETS, and "qor/kit" gives two levels.
  const struct {
    std::map<std::string, std::string> env;
    const char* maker;
    fs::path folder;
  } cases[] = {
      {{{"KIT_PRESETS", "C:\\p"}, {"APPDATA", "C:\\a"}}, "Oskel", "C:\\p\\com.example.dunlo"},
      {{{"KIT_PRESETS", ""}, {"APPDATA", "C:\\a"}}, "Oskel", "C:\\a\\Oskel\\com.example.dunlo"},
      {{{"APPDATA", "C:\\a"}}, "qor/kit", "C:\\a\\qor\\kit\\com.example.dunlo"},
      {{{"XDG_DATA_HOME", "C:\\x"}, {"HOME", "C:\\h"}},
       "Oskel",
       temporaryFolder() / "Oskel" / "com.example.dunlo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(presetFolder("com.example.dunlo", c.maker, environment(c.env)), c.folder) << c.folder.string();
}

// A folder name outside the active code page reaches the path exactly.
TEST(PresetFolderWindows, ReadsTheEnvironmentAsUnicode) {
  const std::wstring folder = L"C:\\\u0416\u4e2d";
  ASSERT_TRUE(SetEnvironmentVariableW(L"KIT_PRESETS", folder.c_str()));
  EXPECT_EQ(presetFolder("com.example.dunlo", "Oskel").wstring(), folder + L"\\com.example.dunlo");
  // A null value removes the variable, so later tests in this process don't inherit it.
  SetEnvironmentVariableW(L"KIT_PRESETS", nullptr);
  EXPECT_TRUE(processEnvironment("KIT_PRESETS").empty());
}

TEST(PresetFilesWindows, AtomicWritesReplaceTheFileAndLeaveNothingElse) {
  const fs::path folder =
      fs::temp_directory_path() / ("kit-state-win-" + std::to_string(GetCurrentProcessId()));
  fs::remove_all(folder);
  PresetLibrary library(folder);
  ASSERT_TRUE(library.writeUserPreset("Warm/Sub?", "kit-state 1\nfrequency=60\n"));
  // Both names reduce to the stem WarmSub, so this write replaces the file made just before.
  ASSERT_TRUE(library.writeUserPreset("WarmSub", "kit-state 1\nfrequency=70\n"));
  EXPECT_EQ(library.readUserPreset("WarmSub"), "kit-state 1\nfrequency=70\n") << "no line-end translation";
  EXPECT_TRUE(library.setFavourite("WarmSub", true));
  EXPECT_EQ(library.listUserPresets(), std::vector<std::string>{"WarmSub"});
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{".favourites.lock", "WarmSub.txt", "favourites.list"}))
      << "no temporary file";
  EXPECT_FALSE(writeFileAtomically(folder / "missing" / "x.txt", "x"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kit
