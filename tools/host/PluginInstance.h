#pragma once

// One plug-in instance created through a module's factory, with typed access to its
// extensions and small helpers for the calls tests and tools make most. Destroys
// the instance (deactivating it first when active) when it goes away.

#include <clap/clap.h>

#include <memory>
#include <optional>
#include <string>

#include "tools/host/Module.h"

namespace kit::host {

class AudioBuffers;
class Host;
class InputEvents;
class OutputEvents;

class PluginInstance {
public:
  // Creates plugin id (the first descriptor's id when empty) and calls init.
  // Null with a reason in error when creation or init fails. When host is a Host, it
  // watches the instance's values, and process and flush tell it of their events.
  static std::unique_ptr<PluginInstance> create(const Module& module, const clap_host_t* host,
                                                std::string& error, const std::string& pluginId = {});
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  const clap_plugin_t* plugin() const { return plugin_; }
  const clap_plugin_descriptor_t* descriptor() const { return plugin_->desc; }

  // The plug-in's extension record, or null.
  const void* extension(const char* id) const;
  template <typename T>
  const T* extension(const char* id) const {
    return static_cast<const T*>(extension(id));
  }
  const clap_plugin_params_t* params() const;
  const clap_plugin_audio_ports_t* audioPorts() const;
  const clap_plugin_note_ports_t* notePorts() const;
  const clap_plugin_latency_t* latency() const;
  const clap_plugin_state_t* state() const;
  const clap_plugin_render_t* render() const;
  const clap_plugin_gui_t* gui() const;
  const clap_plugin_timer_support_t* timerSupport() const;

  // ----- lifecycle
  bool activate(double sampleRate = 48000.0, uint32_t minFrames = 1, uint32_t maxFrames = 4096);
  void deactivate();
  bool startProcessing();
  void stopProcessing();
  bool active() const { return active_; }
  bool processing() const { return processing_; }
  clap_process_status process(const clap_process_t& process);
  // Builds the process record over buffers and events and runs it.
  clap_process_status process(AudioBuffers& buffers, uint32_t frames, const InputEvents& in,
                              OutputEvents& out, const clap_event_transport_t* transport = nullptr);

  // ----- params helpers (nullopt when the extension is missing or the call fails)
  uint32_t paramCount() const;
  std::optional<clap_param_info_t> paramInfo(uint32_t index) const;
  std::optional<double> paramValue(clap_id id) const;
  std::optional<std::string> valueText(clap_id id, double value, uint32_t capacity = 256) const;
  std::optional<double> textValue(clap_id id, const std::string& text) const;
  void flush(const InputEvents& in, OutputEvents& out) const;

  // ----- ports and latency
  uint32_t audioPortCount(bool isInput) const;
  std::optional<clap_audio_port_info_t> audioPort(uint32_t index, bool isInput) const;
  uint32_t notePortCount(bool isInput) const;
  std::optional<clap_note_port_info_t> notePort(uint32_t index, bool isInput) const;
  std::optional<uint32_t> latencySamples() const;

  // ----- state
  std::optional<std::string> saveState() const;   // whole save into a memory stream
  bool loadState(const std::string& text) const;  // whole load from a memory stream

private:
  PluginInstance(const clap_plugin_t* plugin, Host* host) : plugin_(plugin), host_(host) {}
  const clap_plugin_t* plugin_;
  Host* host_;  // the test host behind the record, whose mirror hears every event; or null
  bool active_ = false;
  bool processing_ = false;
};

}  // namespace kit::host
