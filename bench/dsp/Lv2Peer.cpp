/*
 * Loads one LV2 plug-in through lilv and runs it block by block on the caller's stereo buffers.
 * The constructor maps the atom types, instantiates the plug-in, sorts its ports by type and
 * connects all but the audio ports to memory held in Impl. If a step fails it stores an error and
 * returns before activation, so process needs ok() to be true. Each process call connects the four
 * audio pointers, resets the atom buffers and then runs the plug-in.
 */
#include "bench/dsp/Lv2Peer.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

struct Lv2Peer::Impl {
  LilvWorld* world = nullptr;
  LilvInstance* instance = nullptr;
  std::string error;
  std::deque<std::string> uris;  // URID n is uris[n - 1]
  // Holds a pointer to this Impl, so the object must keep its address while the plug-in lives; the
  // unique_ptr in Lv2Peer ensures that.
  LV2_URID_Map map{this, &Impl::mapUri};
  LV2_Feature mapFeature{LV2_URID__map, &map};
  std::vector<float> controls;
  std::vector<std::uint32_t> audioIn, audioOut;
  std::vector<std::vector<std::uint64_t>> atomBuffers;  // 8-byte aligned
  struct AtomPort {
    std::uint32_t index;
    bool input;
  };
  std::vector<AtomPort> atomPorts;
  static constexpr std::size_t atomWords = 8192;
  std::uint32_t sequenceUrid = 0, chunkUrid = 0;

  // Returns the existing number for a known URI and appends a new one otherwise, so equal strings
  // share a URID. Numbers start at 1 because LV2 reserves 0: the constructor's two calls on the
  // empty table give 1 for Sequence and 2 for Chunk.
  static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto* self = static_cast<Impl*>(handle);
    for (std::size_t i = 0; i < self->uris.size(); ++i)
      if (self->uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    self->uris.emplace_back(uri);
    return static_cast<LV2_URID>(self->uris.size());
  }
};

Lv2Peer::Lv2Peer(const std::string& uri, double sampleRate, std::uint32_t maxFrames)
    : impl(std::make_unique<Impl>()) {
  Impl& m = *impl;
  m.world = lilv_world_new();
  lilv_world_load_all(m.world);
  LilvNode* uriNode = lilv_new_uri(m.world, uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m.world), uriNode);
  lilv_node_free(uriNode);
  if (plugin == nullptr) {
    m.error = "LV2 plug-in not installed: " + uri;
    return;
  }
  m.sequenceUrid = Impl::mapUri(&m, LV2_ATOM__Sequence);
  m.chunkUrid = Impl::mapUri(&m, LV2_ATOM__Chunk);
  const LV2_Feature* features[] = {&m.mapFeature, nullptr};
  m.instance = lilv_plugin_instantiate(plugin, sampleRate, features);
  if (m.instance == nullptr) {
    m.error = "LV2 plug-in failed to instantiate: " + uri;
    return;
  }
  LilvNode* audio = lilv_new_uri(m.world, LV2_CORE__AudioPort);
  LilvNode* control = lilv_new_uri(m.world, LV2_CORE__ControlPort);
  LilvNode* input = lilv_new_uri(m.world, LV2_CORE__InputPort);
  LilvNode* atom = lilv_new_uri(m.world, LV2_ATOM__AtomPort);
  const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
  std::vector<float> mins(ports), maxs(ports), defs(ports);
  lilv_plugin_get_port_ranges_float(plugin, mins.data(), maxs.data(), defs.data());
  // Both vectors get their full size before the loop, since the plug-in keeps pointers into them
  // and a later reallocation would leave those dangling.
  m.controls.assign(ports, 0.0f);
  m.atomBuffers.resize(ports);
  for (std::uint32_t p = 0; p < ports; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
    const bool isInput = lilv_port_is_a(plugin, port, input);
    if (lilv_port_is_a(plugin, port, audio)) {
      (isInput ? m.audioIn : m.audioOut).push_back(p);
    } else if (lilv_port_is_a(plugin, port, control)) {
      // lilv reports a missing range value as NaN. A port without a default starts at its minimum,
      // or at 0 without that either: default NaN and minimum 20 give 20.
      m.controls[p] = std::isnan(defs[p]) ? (std::isnan(mins[p]) ? 0.0f : mins[p]) : defs[p];
      lilv_instance_connect_port(m.instance, p, &m.controls[p]);
    } else if (lilv_port_is_a(plugin, port, atom)) {
      m.atomBuffers[p].assign(Impl::atomWords, 0);
      m.atomPorts.push_back({p, isInput});
      lilv_instance_connect_port(m.instance, p, m.atomBuffers[p].data());
    } else {
      m.atomBuffers[p].assign(maxFrames, 0);  // CV or unknown: silence
      lilv_instance_connect_port(m.instance, p, m.atomBuffers[p].data());
    }
  }
  lilv_node_free(audio);
  lilv_node_free(control);
  lilv_node_free(input);
  lilv_node_free(atom);
  if (m.audioIn.size() != 2 || m.audioOut.size() != 2) {
    m.error = "LV2 plug-in is not stereo in, stereo out: " + uri;
    return;
  }
  lilv_instance_activate(m.instance);
}

Lv2Peer::~Lv2Peer() {
  if (impl->instance != nullptr) {
    // A non-stereo plug-in has an instance but was never activated, so the error text decides
    // whether to deactivate. The instance goes before the world it came from.
    if (impl->error.empty()) lilv_instance_deactivate(impl->instance);
    lilv_instance_free(impl->instance);
  }
  if (impl->world != nullptr) lilv_world_free(impl->world);
}

bool Lv2Peer::ok() const { return impl->error.empty(); }
const std::string& Lv2Peer::error() const { return impl->error; }

void Lv2Peer::process(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames) {
  Impl& m = *impl;
  lilv_instance_connect_port(m.instance, m.audioIn[0], const_cast<float*>(inL));
  lilv_instance_connect_port(m.instance, m.audioIn[1], const_cast<float*>(inR));
  lilv_instance_connect_port(m.instance, m.audioOut[0], outL);
  lilv_instance_connect_port(m.instance, m.audioOut[1], outR);
  // Repeated before every run, because the plug-in overwrites the headers of its output ports.
  for (const Impl::AtomPort& port : m.atomPorts) {
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(m.atomBuffers[port.index].data());
    if (port.input) {  // an empty sequence
      // The size counts the body header alone, so no events follow.
      seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
      seq->atom.type = m.sequenceUrid;
      seq->body.unit = 0;
      seq->body.pad = 0;
    } else {  // room for the plug-in's output
      // An atom's size excludes its own 8-byte header: 8192 * 8 - 8 = 65528 bytes.
      seq->atom.size = static_cast<std::uint32_t>(Impl::atomWords * sizeof(std::uint64_t) - sizeof(LV2_Atom));
      seq->atom.type = m.chunkUrid;
    }
  }
  lilv_instance_run(m.instance, frames);
}
