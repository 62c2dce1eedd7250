#pragma once

// Loads KitTestPlugin.clap through clap_entry, creates one of its plug-ins in the
// test host, activates it and gives the probe of what its process saw.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/testplugin/Probe.h"

namespace kit::testplugin {

struct TestPluginRig {
  static constexpr uint32_t maxFrames = 4096;

  host::Host host;
  std::unique_ptr<host::Module> module;
  std::unique_ptr<host::PluginInstance> plugin;
  ProbeRecord* probe = nullptr;
  host::OutputEvents out;

  explicit TestPluginRig(const char* pluginId) {
    std::string error;
    module = host::Module::load(KIT_TESTPLUGIN, error);
    if (!module) ADD_FAILURE() << error;
    if (!module) return;
    plugin = host::PluginInstance::create(*module, host.clapHost(), error, pluginId);
    if (!plugin) ADD_FAILURE() << error;
    if (!plugin) return;
    auto probeOf = reinterpret_cast<ProbeFunction>(module->symbol(probeSymbol));
    probe = probeOf ? probeOf(plugin->plugin()) : nullptr;
    if (!probe) ADD_FAILURE() << "no probe";
    EXPECT_TRUE(plugin->activate(48000, 1, maxFrames));
    EXPECT_TRUE(plugin->startProcessing());
  }
  bool ready() const { return plugin && probe; }

  // One process call; the probe is cleared first and refreshed after.
  const ProbeRecord& run(host::AudioBuffers& buffers, uint32_t frames, const host::InputEvents& in,
                         const clap_event_transport_t* transport = nullptr) {
    probe->clear();
    EXPECT_EQ(plugin->process(buffers, frames, in, out, transport), CLAP_PROCESS_CONTINUE);
    auto probeOf = reinterpret_cast<ProbeFunction>(module->symbol(probeSymbol));
    return *probeOf(plugin->plugin());
  }
};

}  // namespace kit::testplugin
