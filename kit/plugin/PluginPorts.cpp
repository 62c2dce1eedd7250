// The extensions tied to processing: audio ports, note ports, latency and render.
#include "kit/param/Utf8.h"
#include "kit/plugin/Plugin.h"

namespace kit {

namespace {

// Fills in what all ports share: two channels and the stereo type. The struct is cleared first so
// nothing from the host's memory remains in it.
void fillPort(clap_audio_port_info& info, clap_id id, const char* name, uint32_t flags, clap_id pair) {
  info = clap_audio_port_info{};
  info.id = id;
  copyTerminated(info.name, sizeof info.name, name);
  info.flags = flags;
  info.channel_count = 2;
  info.port_type = CLAP_PORT_STEREO;
  info.in_place_pair = pair;
}

}  // namespace

// ---------------- "clap.audio-ports"

const clap_plugin_audio_ports& Plugin::audioPortsExtension() {
  static const clap_plugin_audio_ports ext = {
      // count
      [](const clap_plugin* p, bool isInput) -> uint32_t {
        const Plugin* self = from(p);
        if (!self) return 0;
        // Every kind has one output, so this is answered before the kind is looked at. The counts
        // here must agree with the indexes that get accepts.
        if (!isInput) return 1;
        if (self->kind == PluginKind::instrument) return 0;
        return self->hasSidechain() ? 2 : 1;
      },
      // get
      [](const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info) -> bool {
        const Plugin* self = from(p);
        if (!self || !info) return false;
        const bool instrument = self->kind == PluginKind::instrument;
        // Pairing input 0 with output 0 lets the host give both the same buffer. An instrument has
        // no input to pair with.
        const clap_id mainPair = instrument ? CLAP_INVALID_ID : 0;
        if (!isInput) {
          if (index != 0) return false;
          fillPort(*info, 0, "Output", CLAP_AUDIO_PORT_IS_MAIN, mainPair);
          return true;
        }
        if (instrument) return false;
        if (index == 0) {
          fillPort(*info, 0, "Input", CLAP_AUDIO_PORT_IS_MAIN, mainPair);
          return true;
        }
        // Not a main port and never processed in place. Its index matches audio_inputs[1], where
        // processFrame looks for it.
        if (index == 1 && self->hasSidechain()) {
          fillPort(*info, 1, "Sidechain", 0, CLAP_INVALID_ID);
          return true;
        }
        return false;
      },
  };
  return ext;
}

// ---------------- "clap.note-ports" (offered only to note-taking kinds)

const clap_plugin_note_ports& Plugin::notePortsExtension() {
  static const clap_plugin_note_ports ext = {
      // count
      [](const clap_plugin* p, bool isInput) -> uint32_t {
        const Plugin* self = from(p);
        // The whole && chain is the condition of the ?: operator: one port for an input query on a
        // note-taking kind, otherwise none.
        return self && isInput && self->kind != PluginKind::effect ? 1 : 0;
      },
      // get
      [](const clap_plugin* p, uint32_t index, bool isInput, clap_note_port_info* info) -> bool {
        const Plugin* self = from(p);
        // Refuses exactly the cases in which count gives 0, and each index past the single port.
        if (!self || !info || !isInput || index != 0 || self->kind == PluginKind::effect) return false;
        *info = clap_note_port_info{};
        info->id = 0;
        // The CLAP dialect carries note ids, which readNote passes on; MIDI notes have none and
        // get -1.
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP;
        info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
        copyTerminated(info->name, sizeof info->name, "Notes");
        return true;
      },
  };
  return ext;
}

// ---------------- "clap.latency": the latency reported at the last activation

const clap_plugin_latency& Plugin::latencyExtension() {
  static const clap_plugin_latency ext = {
      [](const clap_plugin* p) -> uint32_t {
        const Plugin* self = from(p);
        // Gives the stored figure, not latency(): when the two drift apart, processFrame asks the
        // host for a restart.
        return self ? self->reportedLatency : 0;
      },
  };
  return ext;
}

// ---------------- "clap.render": processing is the same in both modes

const clap_plugin_render& Plugin::renderExtension() {
  static const clap_plugin_render ext = {
      // has_hard_realtime_requirement
      [](const clap_plugin*) -> bool { return false; },
      // set
      [](const clap_plugin* p, clap_plugin_render_mode mode) -> bool {
        // Nothing is stored; true only means that the plug-in exists and the mode is one of the
        // two known ones.
        return from(p) && (mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE);
      },
  };
  return ext;
}

}  // namespace kit
