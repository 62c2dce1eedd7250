/*
 * Wraps a raw clap_plugin record so that callers need not track its lifecycle state or test for
 * absent extensions. create checks the factory and the record, builds the instance and runs init.
 * The activation and processing calls keep active_ and processing_ in step with the plug-in, and
 * teardown unwinds them in reverse. The query helpers fetch their extension anew per call and turn
 * a missing one into zero, nullopt or false. With a Host attached, process and flush also pass
 * events through its mirror.
 */
#include "tools/host/PluginInstance.h"

#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Streams.h"

namespace kit::host {

std::unique_ptr<PluginInstance> PluginInstance::create(const Module& module, const clap_host_t* host,
                                                       std::string& error, const std::string& pluginId) {
  const clap_plugin_factory_t* factory = module.factory();
  if (!factory || !factory->create_plugin) {
    error = module.path() + ": no plug-in factory";
    return nullptr;
  }
  std::string id = pluginId;
  if (id.empty()) {
    const clap_plugin_descriptor_t* first = module.descriptor(0);
    if (!first || !first->id) {
      error = module.path() + ": the factory lists no plug-in";
      return nullptr;
    }
    id = first->id;
  }
  const clap_plugin_t* plugin = factory->create_plugin(factory, host, id.c_str());
  if (!plugin) {
    error = module.path() + ": create_plugin(\"" + id + "\") answered null";
    return nullptr;
  }
  // These are the pointers this class calls later without a null test; a new call to another one,
  // such as reset, needs adding here. No instance owns the plug-in yet, so a rejected record is
  // destroyed by hand.
  if (!plugin->init || !plugin->destroy || !plugin->activate || !plugin->deactivate ||
      !plugin->start_processing || !plugin->stop_processing || !plugin->process || !plugin->get_extension) {
    error = module.path() + ": the clap_plugin record of \"" + id + "\" lacks functions";
    if (plugin->destroy) plugin->destroy(plugin);
    return nullptr;
  }
  // The private constructor rules out make_unique. From here the unique_ptr owns the plug-in, so
  // after a failed init the destructor calls forget for a plug-in that was not handed to watch,
  // then destroy.
  std::unique_ptr<PluginInstance> instance(new PluginInstance(plugin, Host::of(host)));
  if (!plugin->init(plugin)) {
    error = module.path() + ": init of \"" + id + "\" answered false";
    return nullptr;  // the destructor destroys the instance
  }
  if (instance->host_) instance->host_->mirror().watch(plugin);
  return instance;
}

// CLAP wants processing stopped before deactivation and deactivation before destroy. The mirror
// forgets the plug-in while the pointer is still valid.
PluginInstance::~PluginInstance() {
  if (processing_) stopProcessing();
  if (active_) deactivate();
  if (host_) host_->mirror().forget(plugin_);
  plugin_->destroy(plugin_);
}

// Asks the plug-in on each call; nothing is cached. The typed template casts the result unchecked,
// so the id string and T must belong together, as they do in the getters below.
const void* PluginInstance::extension(const char* id) const { return plugin_->get_extension(plugin_, id); }

const clap_plugin_params_t* PluginInstance::params() const {
  return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
}
const clap_plugin_audio_ports_t* PluginInstance::audioPorts() const {
  return extension<clap_plugin_audio_ports_t>(CLAP_EXT_AUDIO_PORTS);
}
const clap_plugin_note_ports_t* PluginInstance::notePorts() const {
  return extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
}
const clap_plugin_latency_t* PluginInstance::latency() const {
  return extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
}
const clap_plugin_state_t* PluginInstance::state() const {
  return extension<clap_plugin_state_t>(CLAP_EXT_STATE);
}
const clap_plugin_render_t* PluginInstance::render() const {
  return extension<clap_plugin_render_t>(CLAP_EXT_RENDER);
}
const clap_plugin_gui_t* PluginInstance::gui() const { return extension<clap_plugin_gui_t>(CLAP_EXT_GUI); }
const clap_plugin_timer_support_t* PluginInstance::timerSupport() const {
  return extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
}

// Activating an active plug-in ends the running activation first, which also stops processing, so
// the caller has to start processing again. If the plug-in refuses, active_ stays false and a
// later deactivate does not reach it.
bool PluginInstance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
  if (active_) deactivate();
  active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
  return active_;
}

void PluginInstance::deactivate() {
  if (processing_) stopProcessing();
  if (active_) plugin_->deactivate(plugin_);
  active_ = false;
}

bool PluginInstance::startProcessing() {
  processing_ = plugin_->start_processing(plugin_);
  return processing_;
}

// The plug-in is told to stop just when the last startProcessing succeeded, so a repeated stop or
// one after a refused start does nothing.
void PluginInstance::stopProcessing() {
  if (processing_) plugin_->stop_processing(plugin_);
  processing_ = false;
}

clap_process_status PluginInstance::process(const clap_process_t& process) {
  if (!host_) return plugin_->process(plugin_, &process);
  // The plug-in's events come at the start of the block, the host's at their times after.
  MirroredOutput out(host_->mirror(), process.out_events);
  // The caller's record is const, so a shallow copy carries the substituted output list; audio
  // buffers and input events stay shared with the original.
  clap_process_t mirrored = process;
  mirrored.out_events = out.list();
  const clap_process_status status = plugin_->process(plugin_, &mirrored);
  host_->mirror().noteInput(process.in_events);
  return status;
}

clap_process_status PluginInstance::process(AudioBuffers& buffers, uint32_t frames, const InputEvents& in,
                                            OutputEvents& out, const clap_event_transport_t* transport) {
  return process(buffers.process(frames, in.list(), out.list(), transport));
}

uint32_t PluginInstance::paramCount() const {
  const clap_plugin_params_t* p = params();
  return p ? p->count(plugin_) : 0;
}

std::optional<clap_param_info_t> PluginInstance::paramInfo(uint32_t index) const {
  const clap_plugin_params_t* p = params();
  clap_param_info_t info{};
  if (!p || !p->get_info(plugin_, index, &info)) return std::nullopt;
  return info;
}

std::optional<double> PluginInstance::paramValue(clap_id id) const {
  const clap_plugin_params_t* p = params();
  double value = 0;
  if (!p || !p->get_value(plugin_, id, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> PluginInstance::valueText(clap_id id, double value, uint32_t capacity) const {
  const clap_plugin_params_t* p = params();
  std::string buffer(capacity, '\0');
  if (!p || !p->value_to_text(plugin_, id, value, buffer.data(), capacity)) return std::nullopt;
  // The buffer starts as all NULs and the text ends at the first one left. With "-6 dB" written
  // into 256 bytes, find answers 5 and five characters remain; if the plug-in fills the buffer
  // without a terminator, all 256 are kept.
  buffer.resize(buffer.find('\0') == std::string::npos ? capacity : buffer.find('\0'));
  return buffer;
}

std::optional<double> PluginInstance::textValue(clap_id id, const std::string& text) const {
  const clap_plugin_params_t* p = params();
  double value = 0;
  if (!p || !p->text_to_value(plugin_, id, text.c_str(), &value)) return std::nullopt;
  return value;
}

void PluginInstance::flush(const InputEvents& in, OutputEvents& out) const {
  const clap_plugin_params_t* p = params();
  if (!p) return;
  if (!host_) return p->flush(plugin_, in.list(), out.list());
  // The host's values apply first, then the plug-in drains its own.
  host_->mirror().noteInput(in.list());
  MirroredOutput mirrored(host_->mirror(), out.list());
  p->flush(plugin_, in.list(), mirrored.list());
}

uint32_t PluginInstance::audioPortCount(bool isInput) const {
  const clap_plugin_audio_ports_t* p = audioPorts();
  return p ? p->count(plugin_, isInput) : 0;
}

std::optional<clap_audio_port_info_t> PluginInstance::audioPort(uint32_t index, bool isInput) const {
  const clap_plugin_audio_ports_t* p = audioPorts();
  clap_audio_port_info_t info{};
  if (!p || !p->get(plugin_, index, isInput, &info)) return std::nullopt;
  return info;
}

uint32_t PluginInstance::notePortCount(bool isInput) const {
  const clap_plugin_note_ports_t* p = notePorts();
  return p ? p->count(plugin_, isInput) : 0;
}

std::optional<clap_note_port_info_t> PluginInstance::notePort(uint32_t index, bool isInput) const {
  const clap_plugin_note_ports_t* p = notePorts();
  clap_note_port_info_t info{};
  if (!p || !p->get(plugin_, index, isInput, &info)) return std::nullopt;
  return info;
}

// A missing extension gives nullopt, which keeps it distinct from a reported latency of 0.
std::optional<uint32_t> PluginInstance::latencySamples() const {
  const clap_plugin_latency_t* p = latency();
  if (!p) return std::nullopt;
  return p->get(plugin_);
}

// The stream lives in this call, so the plug-in must be done with it when save returns. Bytes
// written before a failed save are dropped.
std::optional<std::string> PluginInstance::saveState() const {
  const clap_plugin_state_t* s = state();
  OutputStream out;
  if (!s || !s->save(plugin_, out.stream())) return std::nullopt;
  return out.data();
}

bool PluginInstance::loadState(const std::string& text) const {
  const clap_plugin_state_t* s = state();
  InputStream in(text);
  return s && s->load(plugin_, in.stream());
}

}  // namespace kit::host
