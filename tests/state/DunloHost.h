#pragma once
// The built Dunlo.clap loaded through the test host, as an independent host would see
// it: one module for the test program, a fresh recording host and instance per use.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"
#include "tools/host/Streams.h"

namespace kit::test {

inline const host::Module& dunloModule() {
  static const std::unique_ptr<host::Module> module = [] {
    std::string error;
    auto loaded = host::Module::load(KIT_DUNLO_CLAP, error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded;
  }();
  return *module;
}

struct DunloInstance {
  host::Host host;
  std::unique_ptr<host::PluginInstance> instance;

  DunloInstance() {
    std::string error;
    instance = host::PluginInstance::create(dunloModule(), host.clapHost(), error);
    if (!instance) ADD_FAILURE() << error;
  }
  host::PluginInstance* operator->() const { return instance.get(); }

  std::string save() const { return instance->saveState().value_or("<save failed>"); }
  bool load(const std::string& text, host::StreamBehaviour behaviour = {}) const {
    host::InputStream stream(text, behaviour);
    return instance->state()->load(instance->plugin(), stream.stream());
  }
  // Sets parameters as a host's automation does, through the params flush.
  void setByHost(std::initializer_list<std::pair<clap_id, double>> values) const {
    host::InputEvents in;
    host::OutputEvents out;
    for (const auto& [id, value] : values) in.paramValue(0, id, value);
    instance->flush(in, out);
  }
  size_t valueRescans() const {
    size_t count = 0;
    for (const host::HostCall& call : host.callsNamed("params.rescan"))
      if (call.arg(0) & CLAP_PARAM_RESCAN_VALUES) ++count;
    return count;
  }
  // Every parameter finite and inside its range, as the host reads them.
  void expectSaneValues(const std::string& context) const {
    for (uint32_t i = 0; i < instance->paramCount(); ++i) {
      const auto info = instance->paramInfo(i);
      ASSERT_TRUE(info);
      const auto value = instance->paramValue(info->id);
      ASSERT_TRUE(value);
      EXPECT_TRUE(std::isfinite(*value)) << info->name << " " << context;
      EXPECT_GE(*value, info->min_value) << info->name << " " << context;
      EXPECT_LE(*value, info->max_value) << info->name << " " << context;
    }
  }
};

}  // namespace kit::test
