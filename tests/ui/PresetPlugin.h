#pragma once
// The three-switch test plug-in with factory presets (two "Bass", one "Lead") and its
// user presets in a fresh temporary folder; optionally with Dice and Mutate.
#include <array>

#include "kit/state/FactoryPreset.h"
#include "tests/state/TempFolder.h"
#include "tests/ui/SwitchPlugin.h"

namespace kit::test {

inline constexpr std::array<FactoryPreset, 3> switchPresets{{
    {"Bright", "Bass", "kit-state 1\na=1\nb=1\n"},
    {"Dark", "Bass", "kit-state 1\na=0\nb=0\n"},
    {"Wide", "Lead", "kit-state 1\nc=1\n"},
}};

class PresetPlugin : public SwitchPlugin {
public:
  explicit PresetPlugin(const clap_host* hostRecord = nullptr) : SwitchPlugin(hostRecord) {
    library = PresetLibrary(folder.path() / "presets");
  }
  std::span<const FactoryPreset> factoryPresets() const override { return switchPresets; }
  bool canRandomize() const override { return randomises; }
  void onDice(uint32_t) override { set(2, 1.0); }
  void onMutate(uint32_t) override { set(1, paramValue(1) > 0.5 ? 0.0 : 1.0); }

  std::filesystem::path presetFile(std::string_view stem) const {
    return folder.path() / "presets" / (std::string(stem) + ".txt");
  }
  void writeUserPreset(std::string_view stem, std::string_view text = "kit-state 1\nc=1\n") const {
    writeFile(presetFile(stem), text);
  }

  TempFolder folder;  // first: the library is made in it
  bool randomises = false;
};

}  // namespace kit::test
