// A minimal CLAP module written against the raw C ABI, for testing the host library
// and the dunlo tool without depending on kit: one effect with two parameters,
// stereo ports and 12 samples of latency. It logs its lifecycle calls, which tests
// read through the extra export fixture_log.
#include <clap/clap.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string lifecycleLog;

const char* const features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_STEREO, nullptr};
const clap_plugin_descriptor_t descriptor = {
    CLAP_VERSION_INIT, "org.kit.fixture",          "Fixture", "kit", "https://example.org", "", "",
    "0.1.0",           "A fixture for host tests", features};

struct Param {
  const char* name;
  uint32_t flags;
  double min, max, def;
};
const Param params[] = {
    {"Gain", CLAP_PARAM_IS_AUTOMATABLE, 0.0, 1.0, 0.5},
    {"Mode", CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED, 0.0, 2.0, 1.0},
};
double values[2] = {0.5, 1.0};

uint32_t paramCount(const clap_plugin_t*) { return 2; }
bool paramInfo(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
  if (index >= 2) return false;
  *info = {};
  info->id = index;
  info->flags = params[index].flags;
  std::snprintf(info->name, sizeof info->name, "%s", params[index].name);
  std::snprintf(info->module, sizeof info->module, "%s", "Main");
  info->min_value = params[index].min;
  info->max_value = params[index].max;
  info->default_value = params[index].def;
  return true;
}
bool paramValue(const clap_plugin_t*, clap_id id, double* out) {
  if (id >= 2) return false;
  *out = values[id];
  return true;
}
bool valueText(const clap_plugin_t*, clap_id id, double value, char* buffer, uint32_t size) {
  if (id >= 2 || size == 0) return false;
  if (id == 0)
    std::snprintf(buffer, size, "%.0f %%", value * 100);
  else
    std::snprintf(buffer, size, "mode %d", int(value));
  return true;
}
bool textValue(const clap_plugin_t*, clap_id, const char*, double*) { return false; }
void flush(const clap_plugin_t*, const clap_input_events_t*, const clap_output_events_t*) {}
const clap_plugin_params_t paramsExt = {paramCount, paramInfo, paramValue, valueText, textValue, flush};

uint32_t portCount(const clap_plugin_t*, bool) { return 1; }
bool portInfo(const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
  if (index != 0) return false;
  *info = {};
  info->id = 0;
  std::snprintf(info->name, sizeof info->name, "%s", isInput ? "In" : "Out");
  info->flags = CLAP_AUDIO_PORT_IS_MAIN;
  info->channel_count = 2;
  info->port_type = CLAP_PORT_STEREO;
  info->in_place_pair = 0;
  return true;
}
const clap_plugin_audio_ports_t portsExt = {portCount, portInfo};

uint32_t latencyGet(const clap_plugin_t*) { return 12; }
const clap_plugin_latency_t latencyExt = {latencyGet};

clap_plugin_t plugin = {
    &descriptor,
    nullptr,
    [](const clap_plugin_t*) {
      lifecycleLog += "init;";
      return true;
    },
    [](const clap_plugin_t*) { lifecycleLog += "destroy;"; },
    [](const clap_plugin_t*, double, uint32_t, uint32_t) {
      lifecycleLog += "activate;";
      return true;
    },
    [](const clap_plugin_t*) { lifecycleLog += "deactivate;"; },
    [](const clap_plugin_t*) {
      lifecycleLog += "start;";
      return true;
    },
    [](const clap_plugin_t*) { lifecycleLog += "stop;"; },
    [](const clap_plugin_t*) {},
    [](const clap_plugin_t*, const clap_process_t*) -> clap_process_status { return CLAP_PROCESS_CONTINUE; },
    [](const clap_plugin_t*, const char* id) -> const void* {
      if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &paramsExt;
      if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return &portsExt;
      if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &latencyExt;
      return nullptr;
    },
    [](const clap_plugin_t*) {},
};

const clap_plugin_factory_t factory = {
    [](const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [](const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    [](const clap_plugin_factory_t*, const clap_host_t*, const char* id) -> const clap_plugin_t* {
      if (std::strcmp(id, descriptor.id) != 0) return nullptr;
      lifecycleLog += "create;";
      return &plugin;
    },
};

}  // namespace

extern "C" {

// Exported through the CLAP_EXPORT declaration in clap/entry.h (repeating the
// attribute on the definition only draws an "attribute ignored" warning).
const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT,
    [](const char* path) {
      lifecycleLog = std::string("entry.init:") + path + ";";
      return std::strstr(path, "refuse-init") == nullptr;
    },
    [] { lifecycleLog += "entry.deinit;"; },
    [](const char* id) -> const void* {
      return std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    },
};

CLAP_EXPORT const char* fixture_log() { return lifecycleLog.c_str(); }
}
