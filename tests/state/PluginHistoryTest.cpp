// Change brackets, undo and redo, the A/B compare and the randomising actions of
// kit::Plugin, on a test-only product in this process.
#include <gtest/gtest.h>

#include "kit/state/RandomSeed.h"
#include "tests/state/TestProduct.h"
#include "tools/host/Host.h"

namespace kit {
namespace {

using test::TestProduct;

class PluginHistory : public ::testing::Test {
protected:
  host::Host host;
  TestProduct plugin{host.clapHost()};

  double frequency() const { return plugin.paramValue(0); }
  // One user action as the editor brackets it: press, a knob gesture, release.
  void drag(uint32_t id, std::initializer_list<double> values) {
    plugin.beginChange();
    plugin.beginGesture(id);
    for (const double value : values) plugin.setParam(id, value);
    plugin.endGesture(id);
    plugin.endAllChanges();
  }
  void drainQueue() {
    plugin.paramQueue.drain([](const QueuedParamEvent&) { return true; });
  }
  size_t valueRescans() const {
    size_t count = 0;
    for (const host::HostCall& call : host.callsNamed("params.rescan"))
      if (call.arg(0) & CLAP_PARAM_RESCAN_VALUES) ++count;
    return count;
  }
};

TEST_F(PluginHistory, AGestureOfManySetsInsideAPressIsOneStep) {
  drag(0, {110, 120, 130, 140});
  ASSERT_EQ(plugin.history.undoSteps().size(), 1u);
  EXPECT_EQ(plugin.changeDepth, 0u);

  drainQueue();
  host.clearCalls();
  plugin.undo();
  EXPECT_EQ(frequency(), 100);
  EXPECT_EQ(valueRescans(), 1u);
  EXPECT_TRUE(plugin.paramQueue.empty()) << "undo sends no gesture or value events";
  plugin.redo();
  EXPECT_EQ(frequency(), 140);
  EXPECT_EQ(valueRescans(), 2u);
  EXPECT_TRUE(plugin.paramQueue.empty());

  // The press that runs Undo (a preset bar button) records nothing of its own.
  plugin.beginChange();
  plugin.undo();
  plugin.endAllChanges();
  EXPECT_EQ(frequency(), 100);
  EXPECT_EQ(plugin.history.undoSteps().size(), 0u);
  EXPECT_EQ(plugin.history.redoSteps().size(), 1u);

  host.offer(host::HostExtension::params, false);
  host.clearCalls();
  plugin.redo();
  EXPECT_EQ(frequency(), 140);
  EXPECT_EQ(host.count("params.rescan"), 0u) << "skipped when the host has no clap.params";
}

TEST_F(PluginHistory, OnlyRealChangesRecordSteps) {
  drag(0, {120, 100});  // back where it started
  plugin.beginChange();
  plugin.presetName = "Renamed";
  plugin.endChange();
  plugin.endChange();  // without an open change: nothing
  EXPECT_TRUE(plugin.history.undoSteps().empty());

  plugin.beginChange();
  plugin.patch = "product text";
  plugin.endChange();
  EXPECT_EQ(plugin.history.undoSteps().size(), 1u) << "a product text entry is part of the setting";
  plugin.undo();
  EXPECT_EQ(plugin.patch, "");
  EXPECT_EQ(plugin.presetName, "Renamed") << "the name as it was when the step began";

  // Nested brackets: only the outermost records.
  plugin.beginChange();
  plugin.beginChange();
  plugin.set(1, 70);
  plugin.endChange();
  EXPECT_EQ(plugin.history.undoSteps().size(), 0u);
  plugin.endChange();
  EXPECT_EQ(plugin.history.undoSteps().size(), 1u);
  EXPECT_TRUE(plugin.history.redoSteps().empty()) << "a new step clears redo";
}

TEST_F(PluginHistory, SixtyFiveChangesLeaveSixtyFourUndos) {
  for (int i = 1; i <= 65; ++i) drag(1, {static_cast<double>(i)});
  for (int i = 0; i < 70; ++i) plugin.undo();
  EXPECT_EQ(plugin.paramValue(1), 1) << "the first change can no longer be undone";
  EXPECT_EQ(plugin.history.redoSteps().size(), 64u);
}

TEST_F(PluginHistory, ABKeepsTwoSettingsEachWithItsOwnHistory) {
  drag(0, {150});  // A: 150, one step
  host.clearCalls();
  plugin.switchAB();  // B starts as a copy of A
  EXPECT_TRUE(plugin.playingB);
  EXPECT_EQ(frequency(), 150);
  EXPECT_TRUE(plugin.history.undoSteps().empty()) << "B's history is its own";

  drag(0, {60});  // B: 60
  plugin.undo();
  EXPECT_EQ(frequency(), 150);
  plugin.redo();
  EXPECT_EQ(frequency(), 60);

  drainQueue();
  plugin.switchAB();
  EXPECT_FALSE(plugin.playingB);
  EXPECT_EQ(frequency(), 150);
  EXPECT_TRUE(plugin.paramQueue.empty());
  plugin.undo();  // A's own step
  EXPECT_EQ(frequency(), 100);
  plugin.redo();
  plugin.switchAB();
  EXPECT_EQ(frequency(), 60);
  EXPECT_EQ(valueRescans(), 6u);

  // Copy B into A; in A, Undo brings back what the copy overwrote.
  plugin.copyToOther();
  EXPECT_TRUE(plugin.playingB);
  EXPECT_EQ(frequency(), 60);
  plugin.switchAB();
  EXPECT_EQ(frequency(), 60);
  plugin.undo();
  EXPECT_EQ(frequency(), 150);
}

TEST_F(PluginHistory, DiceAndMutateAreOneStepEachAndClearTheName) {
  plugin.presetName = "Low";
  plugin.dice();
  EXPECT_NE(frequency(), 100);
  EXPECT_EQ(plugin.presetName, "");
  plugin.mutate();
  EXPECT_NE(plugin.paramValue(1), 50);
  EXPECT_EQ(plugin.history.undoSteps().size(), 2u);
  EXPECT_EQ(plugin.seeds.size(), 2u);
  EXPECT_EQ(plugin.changeDepth, 0u);
  plugin.undo();
  plugin.undo();
  EXPECT_EQ(frequency(), 100);
  EXPECT_EQ(plugin.paramValue(1), 50);
  EXPECT_EQ(plugin.presetName, "Low") << "Undo brings the preset name back";

  TestProduct defaults(host.clapHost(), TestProduct::Hooks::none);
  defaults.presetName = "Low";
  defaults.dice();
  EXPECT_EQ(defaults.presetName, "");
  EXPECT_TRUE(defaults.history.undoSteps().empty());

  // A hook that throws never reaches the host; the bracket still closes.
  TestProduct failing(host.clapHost(), TestProduct::Hooks::fail);
  failing.presetName = "Low";
  EXPECT_NO_THROW(failing.dice());
  EXPECT_EQ(failing.changeDepth, 0u);
  EXPECT_EQ(failing.presetName, "");
}

TEST(RandomSeed, AFailingSourceStillGivesChangingSeeds) {
  const auto failing = []() -> uint32_t { throw std::runtime_error("no entropy"); };
  uint32_t first = 0, second = 0;
  EXPECT_NO_THROW(first = drawSeed(failing));
  EXPECT_NO_THROW(second = drawSeed(failing));
  EXPECT_NE(first, second);
  EXPECT_EQ(drawSeed([] { return 42u; }), 42u);
}

}  // namespace
}  // namespace kit
