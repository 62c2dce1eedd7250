#pragma once
// A test-only product on kit::Plugin: the small parameter table, one product text entry
// ("patch") to exercise shared snapshot strings, randomising hooks, and two factory
// presets. Built in the test process against a recording test host.
#include <clap/clap.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/plugin/Plugin.h"
#include "kit/state/StateText.h"
#include "tests/state/TestParams.h"

namespace kit::test {

inline const clap_plugin_descriptor kTestDescriptor = {
    CLAP_VERSION, "com.example.state-test",        "State Test", "Example", "", "", "",
    "1.0.0",      "A product for the state tests", nullptr};

inline const std::array<FactoryPreset, 3> kTestPresets = {{
    {"Low", "Factory", "kit-state 1\nfrequency=50\n"},
    {"Both", "Factory", "kit-state 1\nfrequency=60\namount=10\n"},
    {"Low", "Factory", "kit-state 1\nfrequency=45\n"},  // a later equal name wins
}};

class TestProduct : public Plugin {
public:
  enum class Hooks { none, randomize, fail };

  explicit TestProduct(const clap_host* hostRecord, Hooks hookKind = Hooks::randomize)
      : Plugin(hostRecord, &kTestDescriptor, kTestParams), hooks(hookKind) {}

  void prepare(double) override {}
  void process(const ProcessBlock&) override {}
  EditorSize defaultEditorSize() const override { return {400.0f, 300.0f}; }
  void buildView(ui::View&) override {}
  bool resizable() const override { return true; }

  void saveExtraStrings(std::vector<StateString>& strings) const override {
    if (!patch.empty()) strings.push_back({"patch", patch});
  }
  void loadExtraStrings(const std::vector<StateString>& strings) override {
    ++stringLoads;
    loadedStrings = strings;
    patch.clear();  // an absent entry means no patch text
    for (const StateString& entry : strings)
      if (entry.key == "patch") patch = entry.value;
  }
  void loadExtraNumbers(const std::vector<StateNumber>& numbers) override { extraNumbers = numbers; }
  std::span<const FactoryPreset> factoryPresets() const override { return kTestPresets; }

  bool canRandomize() const override { return hooks != Hooks::none; }
  void onDice(uint32_t seed) override {
    if (hooks == Hooks::fail) throw std::runtime_error("no randomness today");
    // Always a new frequency: one step per press.
    const double step = 1.0 + static_cast<double>(seed % 100);
    if (hooks == Hooks::randomize) set(0, 40.0 + std::fmod(paramValue(0) - 40.0 + step, 160.0));
    seeds.push_back(seed);
  }
  void onMutate(uint32_t seed) override {
    const double step = 1.0 + static_cast<double>(seed % 50);
    if (hooks == Hooks::randomize) set(1, std::fmod(paramValue(1) + step, 100.0));
    seeds.push_back(seed);
  }

  Hooks hooks;
  std::string patch;
  int stringLoads = 0;
  std::vector<StateString> loadedStrings;
  std::vector<StateNumber> extraNumbers;
  std::vector<uint32_t> seeds;
};

}  // namespace kit::test
