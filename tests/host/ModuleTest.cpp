// Loading modules by path and driving a plug-in's lifecycle through PluginInstance,
// against the fixture module built beside this test.
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kit::host {
namespace {

// Checks that a bad path, a library without the entry symbol and a refused init each give a null
// module and an error text, and that the good fixture sees its calls in the right order. The
// fixture keeps its own log of those calls, so the order is judged from the plug-in's side. That
// log is read through the module after the instance is gone, so the module must outlive the
// instance.
const std::string fixturePath = KIT_HOST_FIXTURE;

std::string fixtureLog(const Module& module) {
  auto log = reinterpret_cast<const char* (*)()>(module.symbol("fixture_log"));
  // Without the symbol a marker text comes back, so the comparison fails readably instead of
  // calling a null pointer.
  return log ? log() : "<no fixture_log>";
}

TEST(Module, LoadFailuresAreReportedNotThrown) {
  std::string error;
  EXPECT_EQ(Module::load("/nonexistent/None.clap", error), nullptr);
  EXPECT_FALSE(error.empty());

  // A shared library without clap_entry.
  error.clear();
  EXPECT_EQ(Module::load(KIT_HOST_NOT_A_PLUGIN, error), nullptr);
  EXPECT_NE(error.find("clap_entry"), std::string::npos) << error;

  error.clear();
  // The third argument replaces the path handed to the entry's init; by default that is the
  // module's own path, as the log in the next test shows.
  EXPECT_EQ(Module::load(fixturePath, error, "/tmp/refuse-init"), nullptr);
  EXPECT_NE(error.find("init"), std::string::npos) << error;
}

TEST(Module, LifecycleRunsInHostOrder) {
  std::string error;
  auto module = Module::load(fixturePath, error);
  ASSERT_NE(module, nullptr) << error;
  EXPECT_EQ(module->pluginCount(), 1u);
  EXPECT_STREQ(module->descriptor(0)->id, "org.kit.fixture");
  EXPECT_EQ(module->descriptor(1), nullptr);

  Host host;
  // An unknown id must leave no trace: the log compared at the end holds a single create.
  EXPECT_EQ(PluginInstance::create(*module, host.clapHost(), error, "org.kit.other"), nullptr);
  {
    auto plugin = PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_EQ(plugin->paramCount(), 2u);
    EXPECT_EQ(plugin->paramInfo(1)->max_value, 2.0);
    EXPECT_FALSE(plugin->paramInfo(2));
    EXPECT_EQ(plugin->valueText(0, 0.25), "25 %");
    EXPECT_EQ(plugin->valueText(0, 0.25, 3), "25");  // the plug-in truncates into 3 bytes
    EXPECT_EQ(plugin->audioPort(0, true)->channel_count, 2u);
    EXPECT_EQ(plugin->latencySamples(), 12u);
    EXPECT_FALSE(plugin->notePorts());
    ASSERT_TRUE(plugin->activate(44100));
    ASSERT_TRUE(plugin->startProcessing());
  }  // destruction stops, deactivates and destroys
  EXPECT_EQ(fixtureLog(*module),
            "entry.init:" + fixturePath + ";create;init;activate;start;stop;deactivate;destroy;");
}

}  // namespace
}  // namespace kit::host
