// The product's fifteen factory presets: names, categories, values and texts, and what
// loading one keeps.
#include <gtest/gtest.h>

#include <map>

#include "kit/state/PresetLibrary.h"
#include "product/Dunlo.h"
#include "product/FactoryPresets.h"
#include "tests/state/TempFolder.h"
#include "tools/host/Host.h"

namespace {

TEST(FactoryPresets, TheFifteenPresetsWithTheirValues) {
  const struct {
    const char* name;
    const char* category;
    const char* values;           // frequency, amount, character, sub, tone as the text holds them
    const char* reach = nullptr;  // the presets made for phones name it; the others load it at 0
  } expected[] = {
      {"808 Phone", "808", "60 70 25 -3 10", "100"},    {"808 Growl", "808", "55 75 70 0 20"},
      {"Deep Sub Lift", "808", "45 80 15 -6 0"},        {"Synth Bass", "Synth Bass", "100 50 30 0 0"},
      {"Reese Help", "Synth Bass", "90 45 60 0 -20"},   {"Round Mono", "Synth Bass", "110 40 10 0 -30"},
      {"Lean Bass", "Synth Bass", "100 60 35 -12 0"},   {"Bass Guitar", "Bass Guitar", "90 35 25 0 -10"},
      {"Upright", "Bass Guitar", "80 30 10 0 -40"},     {"Fingered Growl", "Bass Guitar", "100 45 55 0 10"},
      {"Kick Knock", "Kick", "70 50 40 0 20"},          {"Kick Body", "Kick", "90 40 15 0 -10"},
      {"Low End Glue", "Mix", "120 25 15 0 -20"},       {"Phone Rescue", "Mix", "140 55 30 0 15", "100"},
      {"Club And Phone", "Mix", "100 35 20 0 0", "50"},
  };
  const std::span<const kit::FactoryPreset> presets = qor::dunloFactoryPresets();
  ASSERT_EQ(presets.size(), std::size(expected));
  EXPECT_EQ(qor::dunloFactoryPresets().data(), presets.data()) << "built once";
  EXPECT_EQ(presets[0].stateText.data(), qor::dunloFactoryPresets()[0].stateText.data());
  for (size_t i = 0; i < presets.size(); ++i) {
    EXPECT_EQ(presets[i].name, expected[i].name);
    EXPECT_EQ(presets[i].category, expected[i].category);
    char text[256];
    double v[5] = {};
    ASSERT_EQ(std::sscanf(expected[i].values, "%lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4]), 5);
    std::snprintf(text, sizeof text,
                  "kit-state 1\nfrequency=%g\namount=%g\ncharacter=%g\nsub=%g\ntone=%g\n"
                  "small_speaker=0\nmix=100\ndelta=0\n",
                  v[0], v[1], v[2], v[3], v[4]);
    const std::string reach = expected[i].reach ? std::string("reach=") + expected[i].reach + "\n" : "";
    EXPECT_EQ(presets[i].stateText, text + reach) << presets[i].name;
  }
  std::map<std::string, int> perCategory;
  for (const kit::FactoryPreset& preset : presets) ++perCategory[std::string(preset.category)];
  EXPECT_EQ(perCategory, (std::map<std::string, int>{
                             {"808", 3}, {"Synth Bass", 4}, {"Bass Guitar", 3}, {"Kick", 2}, {"Mix", 3}}));
}

TEST(FactoryPresets, LoadingOneKeepsHqAndTheLatency) {
  kit::test::TempFolder temp;
  kit::host::Host host;
  qor::Dunlo plugin(host.clapHost());
  plugin.library = kit::PresetLibrary(temp.path());
  plugin.set(5, 1);    // hq
  plugin.set(6, 1);    // small speaker
  plugin.set(13, 30);  // reach
  host.clearCalls();
  ASSERT_TRUE(plugin.loadPreset("Phone Rescue"));
  EXPECT_EQ(plugin.paramValue(13), 100);
  EXPECT_EQ(plugin.paramValue(5), 1);
  EXPECT_EQ(plugin.latency(), qor::SignalPath::hqLatency);
  EXPECT_EQ(host.count("host.request_restart"), 0u);
  EXPECT_EQ(plugin.paramValue(0), 140);
  EXPECT_EQ(plugin.paramValue(6), 0) << "every preset turns Small Speaker off";
  EXPECT_EQ(plugin.presetName, "Phone Rescue");
  EXPECT_EQ(plugin.history.undoSteps().size(), 1u);
  // A preset that names no reach sounds as it did before Reach: at 0, not a new instance's 100.
  ASSERT_TRUE(plugin.loadPreset("Upright"));
  EXPECT_EQ(plugin.paramValue(13), 0);
  EXPECT_EQ(plugin.paramValue(5), 1);
  EXPECT_EQ(plugin.presetNames().size(), 15u);
  EXPECT_FALSE(plugin.canRandomize()) << "this product offers no Dice or Mutate";
  EXPECT_EQ(kit::presetCategories(plugin.presetEntries()),
            (std::vector<std::string>{"808", "Synth Bass", "Bass Guitar", "Kick", "Mix"}));
}

}  // namespace
