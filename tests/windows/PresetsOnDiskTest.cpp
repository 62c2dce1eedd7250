// User presets on a Windows disk: a preset folder whose path leaves the active code
// page (UTF-16 on disk), and preset names in the state text as UTF-8, through the
// library and through the built Dunlo.clap.
#include "kit/plugin/Utf16_win32.h"
#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace
