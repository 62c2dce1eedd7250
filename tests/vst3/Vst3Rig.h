#pragma once
// The built plug-in loaded as a VST3 module by the VST3 test host, with a host context
// (and its run loop), a component handler and one started instance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/vst3host/HostObjects.h"
#include "tools/vst3host/Vst3Instance.h"
#include "tools/vst3host/Vst3Module.h"

namespace kit::vst3test {

inline const std::string& vst3Path() {
  static const std::string path = KIT_DUNLO_VST3;
  return path;
}

struct Vst3Rig : ::testing::Test {
  vst3host::HostContext context;
  vst3host::ComponentHandler handler;
  std::unique_ptr<vst3host::Vst3Module> module;
  std::unique_ptr<vst3host::Vst3Instance> instance;

  void SetUp() override {
    std::string error;
    module = vst3host::Vst3Module::load(vst3Path(), error);
    ASSERT_NE(module, nullptr) << error;
    instance = vst3host::Vst3Instance::create(*module, &context, &handler, error);
    ASSERT_NE(instance, nullptr) << error;
    // The handler calls back from inside restartComponent, as Ardour does.
    handler.controller = instance->controller();
    handler.processor = instance->processor();
  }
  void TearDown() override {
    handler.controller = nullptr;
    handler.processor = nullptr;
    handler.reactivate = nullptr;
    instance.reset();
    EXPECT_EQ(handler.nested, 0u) << "restartComponent from inside restartComponent";
    // Every reference the plug-in took of the host's objects was given back.
    EXPECT_EQ(context.refs(), 1u);
    EXPECT_EQ(context.runLoop.refs(), 1u);
    EXPECT_EQ(handler.refs(), 1u);
    EXPECT_EQ(context.runLoop.timerCount(), 0u);
  }

  Steinberg::Vst::IEditController& controller() { return *instance->controller(); }
  double normalized(Steinberg::Vst::ParamID id, double plain) {
    return controller().plainParamToNormalized(id, plain);
  }
};

// The CLAP face of the same module file.
struct ClapSide {
  kit::host::Host host;
  std::unique_ptr<kit::host::Module> module;
  std::unique_ptr<kit::host::PluginInstance> plugin;
  explicit ClapSide(const std::string& path) {
    std::string error;
    module = kit::host::Module::load(path, error);
    if (module) plugin = kit::host::PluginInstance::create(*module, host.clapHost(), error);
  }
};

// A bass-like test signal per channel and frame.
inline float bassSample(uint32_t channel, uint32_t frame) {
  return 0.5f * std::sin(0.013f * static_cast<float>(frame) + 0.4f * static_cast<float>(channel));
}

// A VST3 string as ASCII, other characters as "?".
inline std::string utf8(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(*text < 0x80 ? *text : '?');
  return out;
}

}  // namespace kit::vst3test
