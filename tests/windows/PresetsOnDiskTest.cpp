// User presets on a Windows disk: a preset folder whose path leaves the active code
// page (UTF-16 on disk), and preset names in the state text as UTF-8, through the
// library, through the built Dunlo.clap and through the Windows dunlo tool.
#include "kit/plugin/Utf16_win32.h"
#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary folder named with letters from three scripts and an astral character.
struct UnicodeFolder {
  fs::path path;
  UnicodeFolder() {
    path = fs::temp_directory_path() /
           (L"J\u00F6rg \u0416\u4F4E\u97F3 \U0001F3B8 " + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(path);
  }
  ~UnicodeFolder() { fs::remove_all(path); }
};

bool existsWide(const fs::path& path) {
  return GetFileAttributesW(path.wstring().c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
public:
  void set(const wchar_t* name, const wchar_t* value) {
    wchar_t old[32768];
    const DWORD length = GetEnvironmentVariableW(name, old, 32768);
    saved.emplace_back(name, length ? std::optional<std::wstring>(old) : std::nullopt);
    SetEnvironmentVariableW(name, value);
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved)
      SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
  }

private:
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
};

// Runs a command line in this process's environment: its exit code and what it wrote
// (standard output and error), line ends as on Linux.
struct ProgramRun {
  DWORD exit = 1;
  std::string out;
};
ProgramRun runProgram(std::wstring commandLine) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  ProgramRun run;
  if (!CreatePipe(&read, &write, &inherit, 0)) return run;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = write;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &process);
  CloseHandle(write);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got) run.out.append(buffer, got);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exit);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
  }
  CloseHandle(read);
  run.out.erase(std::remove(run.out.begin(), run.out.end(), '\r'), run.out.end());
  return run;
}

TEST(PresetsOnDisk, SaveListAndLoadInAFolderOutsideTheCodePage) {
  UnicodeFolder root;
  ASSERT_TRUE(SetEnvironmentVariableW(L"KIT_PRESETS", root.path.wstring().c_str()));
  const fs::path folder = kit::presetFolder("audio.test.dunlo", "Oskel");
  SetEnvironmentVariableW(L"KIT_PRESETS", nullptr);
  EXPECT_EQ(folder, root.path / L"audio.test.dunlo");

  kit::PresetLibrary library(folder);
  const std::string text = "kit-state 1\nfrequency=61.5\n";
  ASSERT_TRUE(library.writeUserPreset("Warm Sub", text));
  ASSERT_TRUE(library.writeUserPreset("Warm/Sub?", text));  // made safe: WarmSub
  EXPECT_TRUE(existsWide(folder / L"Warm Sub.txt"));
  EXPECT_TRUE(existsWide(folder / L"WarmSub.txt"));
  EXPECT_EQ(bytesOf(folder / L"Warm Sub.txt"), text) << "written without line-end translation";

  EXPECT_EQ(library.listUserPresets(), (std::vector<std::string>{"Warm Sub", "WarmSub"}));
  EXPECT_EQ(library.readUserPreset("Warm Sub"), text);
  EXPECT_TRUE(library.setFavourite("Warm Sub", true));
  EXPECT_EQ(bytesOf(folder / L"favourites.list"), "Warm Sub\n");

  const kit::PresetLibrary reopened(folder);
  EXPECT_TRUE(reopened.isFavourite("Warm Sub"));
  EXPECT_EQ(reopened.readUserPreset("WarmSub"), text);
}

// Four libraries on one folder starring at once, each on its own thread: LockFileEx
// excludes two handles of one process as it does two processes, so every star stays
// (and no rename meets a reader that holds the file open).
TEST(PresetsOnDisk, FavouritesStarredAtOnceKeepEveryStar) {
  UnicodeFolder root;
  constexpr int kLibraries = 4, kStars = 50;
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int t = 0; t < kLibraries; ++t)
    threads.emplace_back([&, t] {
      kit::PresetLibrary library(root.path);
      for (int i = 0; i < kStars; ++i)
        if (!library.setFavourite("star " + std::to_string(t * kStars + i), true)) ++refused;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(kit::PresetLibrary(root.path).favourites().size(), std::size_t{kLibraries * kStars});
}

// A preset file that is a symbolic link: its target is replaced and the link stays.
TEST(PresetsOnDisk, SavingThroughASymbolicLinkReplacesItsTarget) {
  UnicodeFolder root;
  const fs::path folder = root.path / L"presets", shared = root.path / L"shared";
  fs::create_directories(folder);
  fs::create_directories(shared);
  std::ofstream(shared / L"real.txt", std::ios::binary) << "kit-state 1\n";
  const fs::path link = folder / L"Mine.txt";
  const bool made = CreateSymbolicLinkW(link.c_str(), (shared / L"real.txt").c_str(),
                                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD attributes = GetFileAttributesW(link.c_str());
  // Wine 8 answers true without making a link.
  if (!made || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "no symbolic links on this system";
  ASSERT_TRUE(kit::PresetLibrary(folder).writeUserPreset("Mine", "kit-state 1\nfrequency=70\n"));
  EXPECT_TRUE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(bytesOf(shared / L"real.txt"), "kit-state 1\nfrequency=70\n");
}

TEST(PresetsOnDisk, PresetNamesInTheStateTextStayUtf8ThroughThePlugin) {
  std::string error;
  auto module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
  ASSERT_TRUE(module) << error;
  kit::host::Host host;
  auto plugin = kit::host::PluginInstance::create(*module, host.clapHost(), error);
  ASSERT_TRUE(plugin) << error;
  const std::string name = "B\xC3\xA4ss \xE4\xBD\x8E\xE9\x9F\xB3 \xF0\x9F\x8E\xB8";  // Bäss 低音 🎸
  ASSERT_TRUE(plugin->loadState("kit-state 1\namount=70\ntext.kit.preset=" + name + "\n"));
  const auto saved = plugin->saveState();
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find("\ntext.kit.preset=" + name + "\n"), std::string::npos) << *saved;
  EXPECT_NE(saved->find("\namount=70\n"), std::string::npos) << *saved;
  EXPECT_EQ(saved->find('\r'), std::string::npos) << "no line-end translation on Windows";
}

// A user whose APPDATA path leaves the code page: the dunlo tool finds the preset folder
// there, lists a preset in it and hands it, and a state file named by a path outside
// the code page, to the built plug-in.
TEST(PresetsOnDisk, TheToolListsAndLoadsPresetsUnderTheUsersAppData) {
  UnicodeFolder appData;
  EnvironmentGuard environment;
  environment.set(L"APPDATA", appData.path.wstring().c_str());
  environment.set(L"KIT_PRESETS", nullptr);
  const fs::path folder = appData.path / L"Oskel" / L"audio.oskel.dunlo";
  EXPECT_EQ(kit::presetFolder("audio.oskel.dunlo", "Oskel"), folder);
  ASSERT_TRUE(kit::PresetLibrary(folder).writeUserPreset("Warm Sub", "kit-state 1\nfrequency=61.5\n"));
  const fs::path stateFile = appData.path / L"mine \u4F4E\u97F3.txt";
  std::ofstream(stateFile, std::ios::binary) << "kit-state 1\nsub=-12\n";

  const std::wstring tool = L"\"" + fs::path(KIT_DUNLO).wstring() + L"\"";
  const ProgramRun listed = runProgram(tool + L" presets");
  EXPECT_EQ(listed.exit, 0U) << listed.out;
  EXPECT_NE(listed.out.find("folder " + kit::wideToUtf8(folder.wstring()) + "\n"), std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("\nUser\n    Warm Sub\n"), std::string::npos) << listed.out;

  const ProgramRun preset = runProgram(tool + L" state --preset \"Warm Sub\"");
  EXPECT_EQ(preset.exit, 0U) << preset.out;
  EXPECT_NE(preset.out.find("\nfrequency=61.5\n"), std::string::npos) << preset.out;
  EXPECT_NE(preset.out.find("\ntext.kit.preset=Warm Sub\n"), std::string::npos) << preset.out;

  const ProgramRun state = runProgram(tool + L" state --state \"" + stateFile.wstring() + L"\"");
  EXPECT_EQ(state.exit, 0U) << state.out;
  EXPECT_NE(state.out.find("\nsub=-12\n"), std::string::npos) << state.out;
}

}  // namespace
