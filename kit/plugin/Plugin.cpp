/*
 * Connects the host's C interface to a plug-in instance. The constructor copies a shared callback
 * table into the instance and stores its own address there, so each callback can get back from the
 * host's record to the object. From there control passes to activate, processFrame, reset or the
 * extension lookup, which call the product's overrides where behaviour differs. Activation and
 * reset both restart the silence bookkeeping, so no earlier count carries over into new audio.
 */
#include "kit/plugin/Plugin.h"

#include "kit/state/PresetFolder.h"

#include <cmath>
#include <cstring>

namespace kit {

// paramQueue keeps a reference to params, so params must stay declared before it in the class;
// declaration order, not this list, decides construction order. A null descriptor is tolerated
// here and in description().
Plugin::Plugin(const clap_host* hostRecord, const clap_plugin_descriptor* descriptor,
               std::span<const Param> table)
    : host(hostRecord),
      params(table),
      paramQueue(params),
      library(
          presetFolderFor(descriptor ? descriptor->id : nullptr, descriptor ? descriptor->vendor : nullptr)),
      theme(findTheme(defaultThemeName)) {
  // A copy per instance: desc and plugin_data differ between instances, while the table behind
  // pluginCallbacks() is shared and stays unchanged.
  clap_ = pluginCallbacks();
  clap_.desc = descriptor;
  clap_.plugin_data = this;
}

// After the destroy callback this is a second close, which finds no timer and no window and does
// nothing.
Plugin::~Plugin() { closeEditor(); }

std::string_view Plugin::description() const {
  const clap_plugin_descriptor* d = clap_.desc;
  // A string_view must not be built from a null pointer, so both the descriptor and its text are
  // tested.
  return d && d->description ? std::string_view(d->description) : std::string_view();
}

Plugin* Plugin::from(const clap_plugin* plugin) {
  return plugin ? static_cast<Plugin*>(plugin->plugin_data) : nullptr;
}

const void* Plugin::hostExtension(const char* id) const {
  if (!host || !host->get_extension) return nullptr;
  return host->get_extension(host, id);
}

double Plugin::paramValue(uint32_t id) const {
  const ptrdiff_t i = params.indexOf(id);
  // The sign is tested before the cast, since a negative index would turn into a huge size_t.
  return i < 0 ? 0.0 : params.value(static_cast<size_t>(i));
}

bool Plugin::set(uint32_t id, double x) { return params.set(id, x); }

bool Plugin::acceptsSampleRate(double rate) const { return std::isfinite(rate) && rate > 0.0; }

bool Plugin::activate(double rate, uint32_t maxFrames) {
  // An override of acceptsSampleRate replaces the default test, so the basic one is repeated first
  // and products are asked only about positive finite rates. NaN needs isfinite, because NaN <=
  // 0.0 is false.
  if (!std::isfinite(rate) || rate <= 0.0 || !acceptsSampleRate(rate)) return false;
  sampleRate = rate;
  // latency() runs before prepare(rate), so an override cannot count on anything prepare sets up
  // for the new rate.
  reportedLatency = latency();
  restartRequested = false;
  portBridge.reserve(maxFrames);
  silentFrames = 0;
  sleeping = false;
  active = true;
  if (auto* ext = static_cast<const clap_host_latency*>(hostExtension(CLAP_EXT_LATENCY)); ext && ext->changed)
    ext->changed(host);
  prepare(rate);
  return true;
}

const void* Plugin::extension(const char* id) const {
  if (!id) return nullptr;
  if (std::strcmp(id, CLAP_EXT_NOTE_PORTS) == 0)
    return kind == PluginKind::effect ? nullptr : &notePortsExtension();
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &latencyExtension();
  if (std::strcmp(id, CLAP_EXT_RENDER) == 0) return &renderExtension();
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &paramsExtension();
  if (std::strcmp(id, CLAP_EXT_STATE) == 0) return stateExtension();
  if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return &audioPortsExtension();
  if (kind == PluginKind::effect) {
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS_CONFIG) == 0) return &audioPortsConfigExtension();
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO) == 0 ||
        std::strcmp(id, CLAP_EXT_AUDIO_PORTS_CONFIG_INFO_COMPAT) == 0)
      return &audioPortsConfigInfoExtension();
    if (std::strcmp(id, CLAP_EXT_CONFIGURABLE_AUDIO_PORTS) == 0 ||
        std::strcmp(id, CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT) == 0)
      return &configurableAudioPortsExtension();
  }
  // With an infinite tail the id falls through to the final null, so the host finds no tail
  // extension.
  if (std::strcmp(id, CLAP_EXT_TAIL) == 0 && tail() != infiniteTail) return &tailExtension();
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return guiExtension();
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return timerExtension();
  if (std::strcmp(id, CLAP_EXT_PRESET_LOAD) == 0 || std::strcmp(id, CLAP_EXT_PRESET_LOAD_COMPAT) == 0)
    return &presetLoadExtension();
  return nullptr;
}

// Every callback recovers the instance from plugin_data and lets no failure escape.
const clap_plugin& Plugin::pluginCallbacks() {
  // The initialisers are positional and must follow the field order of clap_plugin; the two
  // leading nulls are desc and plugin_data, which the constructor fills in its copy.
  static const clap_plugin callbacks = {
      nullptr,
      nullptr,
      // init
      [](const clap_plugin* p) -> bool { return from(p) != nullptr; },
      // destroy: the editor goes first, while every product member is still alive
      [](const clap_plugin* p) {
        Plugin* self = from(p);
        if (!self) return;
        self->closeEditor();
        delete self;
      },
      // activate
      [](const clap_plugin* p, double rate, uint32_t, uint32_t maxFrames) -> bool {
        Plugin* self = from(p);
        if (!self) return false;
        try {
          // An exception must not unwind into the host's C call, so one thrown by a product hook
          // becomes a refused activation.
          return self->activate(rate, maxFrames);
        } catch (...) {
          return false;
        }
      },
      // deactivate: the host's modulation ends with the activation
      [](const clap_plugin* p) {
        if (Plugin* self = from(p)) {
          self->params.clearOffsets();
          self->active = false;
        }
      },
      // start_processing
      [](const clap_plugin* p) -> bool { return from(p) != nullptr; },
      // stop_processing
      [](const clap_plugin*) {},
      // reset
      [](const clap_plugin* p) {
        if (Plugin* self = from(p)) {
          self->reset();
          self->silentFrames = 0;
          self->sleeping = false;
        }
      },
      // process
      [](const clap_plugin* p, const clap_process* process) -> clap_process_status {
        if (Plugin* self = from(p)) return self->processFrame(process);
        return CLAP_PROCESS_CONTINUE;
      },
      // get_extension
      [](const clap_plugin* p, const char* id) -> const void* {
        const Plugin* self = from(p);
        return self ? self->extension(id) : nullptr;
      },
      // on_main_thread: the plug-in never asks for a callback
      [](const clap_plugin*) {},
  };
  return callbacks;
}

}  // namespace kit
