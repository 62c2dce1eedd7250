// The extensions tied to processing: audio ports, note ports, latency and render.
#include "kit/param/Utf8.h"
#include "kit/plugin/Plugin.h"

#include <cstring>
#include <optional>

namespace kit {

namespace {

// The record is cleared first, so what is not assigned here reaches the host as zero or null.
// Every channel count other than 1 is labelled stereo, so callers have to pass 1 or 2. The default
// of 2 serves the instrument output and the sidechain.
void fillPort(clap_audio_port_info& info, clap_id id, const char* name, uint32_t flags, clap_id pair,
              uint32_t channels = 2) {
  info = clap_audio_port_info{};
  info.id = id;
  copyTerminated(info.name, sizeof info.name, name);
  info.flags = flags;
  info.channel_count = channels;
  info.port_type = channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
  info.in_place_pair = pair;
}

// The main input (isInput) or output of an effect in the layout.
void fillMainPort(clap_audio_port_info& info, PortLayout layout, bool isInput) {
  // Both main ports carry id 0, so a pair of 0 names the opposite main port. With equal counts,
  // such as 2 in and 2 out, the host may hand over one buffer for both. With 1 in and 2 out the
  // pair is CLAP_INVALID_ID.
  const PortChannels channels = channelsOf(layout);
  // Mono in to stereo out cannot share buffers.
  const clap_id pair = channels.in == channels.out ? 0 : CLAP_INVALID_ID;
  // 64-bit samples are taken and converted at the edges; the product works in float.
  fillPort(info, 0, isInput ? "Input" : "Output", CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS,
           pair, isInput ? channels.in : channels.out);
}

// A null or empty type leaves the choice open and fits any count. A named type must agree with the
// count, so mono with 2 channels fails, and a type other than mono or stereo is refused.
bool portTypeFits(const char* type, uint32_t channels) {
  if (!type || !*type) return true;
  if (std::strcmp(type, CLAP_PORT_MONO) == 0) return channels == 1;
  if (std::strcmp(type, CLAP_PORT_STEREO) == 0) return channels == 2;
  return false;
}

// The layout a set of configuration requests asks for, starting from the current one.
std::optional<PortLayout> requestedLayout(PortLayout current,
                                          const clap_audio_port_configuration_request* requests,
                                          uint32_t count) {
  // Requests are laid over the current counts, so a side that is not mentioned keeps its own. From
  // 2 in and 2 out, a single request for 1 input channel asks layoutWith for the pair 1 and 2.
  PortChannels channels = channelsOf(current);
  // No requests at all is valid even with a null pointer, and asks for the current layout again.
  if (count > 0 && !requests) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    const clap_audio_port_configuration_request& r = requests[i];
    // Only the main ports can be configured. One request for another port index, the sidechain
    // included, refuses the whole set.
    if (r.port_index != 0 || !portTypeFits(r.port_type, r.channel_count)) return std::nullopt;
    (r.is_input ? channels.in : channels.out) = r.channel_count;
  }
  // The pair is judged only after the last request. Going from stereo to mono takes two requests,
  // and the mixed pair in between must not decide the result.
  return layoutWith(channels.in, channels.out);
}

}  // namespace

// ---------------- "clap.audio-ports"

const clap_plugin_audio_ports& Plugin::audioPortsExtension() {
  // The table is built on the first call and lives until the program ends, so the host may keep
  // the pointer. The lambdas capture nothing, which lets them become plain C function pointers;
  // the instance comes from the clap_plugin argument each time.
  static const clap_plugin_audio_ports ext = {
      // count
      [](const clap_plugin* p, bool isInput) -> uint32_t {
        const Plugin* self = from(p);
        if (!self) return 0;
        if (!isInput) return 1;
        if (self->kind == PluginKind::instrument) return 0;
        // This count and the index checks in get must agree: index 1 exists exactly when
        // hasSidechain() is true.
        return self->hasSidechain() ? 2 : 1;
      },
      // get
      [](const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info) -> bool {
        const Plugin* self = from(p);
        if (!self || !info) return false;
        const bool instrument = self->kind == PluginKind::instrument;
        const clap_id mainPair = instrument ? CLAP_INVALID_ID : 0;
        if (!isInput) {
          if (index != 0) return false;
          if (instrument)
            fillPort(*info, 0, "Output", CLAP_AUDIO_PORT_IS_MAIN, mainPair);
          else
            fillMainPort(*info, self->portLayout, false);
          return true;
        }
        // From here on the question is about an input, and an instrument reported none.
        if (instrument) return false;
        if (index == 0) {
          fillMainPort(*info, self->portLayout, true);
          return true;
        }
        if (index == 1 && self->hasSidechain()) {
          // The sidechain is not a main port and does not offer 64-bit samples, because
          // processFrame reads only its float channels. It has two channels in every layout.
          fillPort(*info, 1, "Sidechain", 0, CLAP_INVALID_ID);
          return true;
        }
        return false;
      },
  };
  return ext;
}

// ---------------- "clap.audio-ports-config" and "clap.configurable-audio-ports" (effects)

bool Plugin::selectPortLayout(PortLayout layout) {
  // Both ways of changing the layout, select and apply_configuration, end here, so this check
  // alone keeps the layout fixed between activation and deactivation.
  if (active) return false;
  portLayout = layout;
  return true;
}

const clap_plugin_audio_ports_config& Plugin::audioPortsConfigExtension() {
  static const clap_plugin_audio_ports_config ext = {
      // count
      [](const clap_plugin* p) -> uint32_t { return from(p) ? portLayoutCount : 0; },
      // get
      [](const clap_plugin* p, uint32_t index, clap_audio_ports_config* config) -> bool {
        if (!from(p) || !config || index >= portLayoutCount) return false;
        // The index doubles as configuration id and as the PortLayout value. The enumerators
        // therefore have to run from 0 to portLayoutCount - 1 without gaps, and the range is
        // checked before the cast.
        const auto layout = static_cast<PortLayout>(index);
        const PortChannels channels = channelsOf(layout);
        *config = clap_audio_ports_config{};
        config->id = index;
        copyTerminated(config->name, sizeof config->name, nameOf(layout));
        config->input_port_count = 1;
        config->output_port_count = 1;
        config->has_main_input = true;
        config->main_input_channel_count = channels.in;
        config->main_input_port_type = channels.in == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
        config->has_main_output = true;
        config->main_output_channel_count = channels.out;
        config->main_output_port_type = channels.out == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
        return true;
      },
      // select
      [](const clap_plugin* p, clap_id id) -> bool {
        Plugin* self = from(p);
        // The id is checked before the cast, so a value outside the enumeration never reaches
        // portLayout. An active plugin also answers false.
        return self && id < portLayoutCount && self->selectPortLayout(static_cast<PortLayout>(id));
      },
  };
  return ext;
}

const clap_plugin_audio_ports_config_info& Plugin::audioPortsConfigInfoExtension() {
  static const clap_plugin_audio_ports_config_info ext = {
      // current_config
      [](const clap_plugin* p) -> clap_id {
        const Plugin* self = from(p);
        return self ? static_cast<clap_id>(self->portLayout) : CLAP_INVALID_ID;
      },
      // get
      [](const clap_plugin* p, clap_id id, uint32_t index, bool isInput, clap_audio_port_info* info) -> bool {
        // Describes the main ports of any configuration, selected or not, without changing the
        // current one.
        if (!from(p) || !info || id >= portLayoutCount || index != 0) return false;
        fillMainPort(*info, static_cast<PortLayout>(id), isInput);
        return true;
      },
  };
  return ext;
}

const clap_plugin_configurable_audio_ports& Plugin::configurableAudioPortsExtension() {
  static const clap_plugin_configurable_audio_ports ext = {
      // can_apply_configuration
      [](const clap_plugin* p, const clap_audio_port_configuration_request* requests,
         uint32_t count) -> bool {
        const Plugin* self = from(p);
        // Same test as applying, but nothing is stored. The active check is spelled out because
        // selectPortLayout, which makes it for apply_configuration, is not called here.
        return self && !self->active && requestedLayout(self->portLayout, requests, count).has_value();
      },
      // apply_configuration: all or nothing
      [](const clap_plugin* p, const clap_audio_port_configuration_request* requests,
         uint32_t count) -> bool {
        Plugin* self = from(p);
        if (!self) return false;
        // The complete layout is worked out before anything is stored, so a refused set leaves
        // portLayout as it was.
        const std::optional<PortLayout> layout = requestedLayout(self->portLayout, requests, count);
        return layout && self->selectPortLayout(*layout);
      },
  };
  return ext;
}

// ---------------- "clap.tail": offered when the product's tail is finite

const clap_plugin_tail& Plugin::tailExtension() {
  static const clap_plugin_tail ext = {
      [](const clap_plugin* p) -> uint32_t {
        const Plugin* self = from(p);
        // Asked afresh on each call, and processFrame uses the same tail() to decide when an
        // effect may sleep.
        return self ? self->tail() : 0;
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
        // There is one note input for kinds other than effect and no note output. The get function
        // below has to refuse the same cases.
        return self && isInput && self->kind != PluginKind::effect ? 1 : 0;
      },
      // get
      [](const clap_plugin* p, uint32_t index, bool isInput, clap_note_port_info* info) -> bool {
        const Plugin* self = from(p);
        if (!self || !info || !isInput || index != 0 || self->kind == PluginKind::effect) return false;
        *info = clap_note_port_info{};
        info->id = 0;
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
        // This is the stored figure, not latency(). The two can differ while the plugin runs;
        // processFrame then asks for a restart through requestRestartForLatency.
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
        // The mode is only checked, not stored. An unknown mode is refused.
        return from(p) && (mode == CLAP_RENDER_REALTIME || mode == CLAP_RENDER_OFFLINE);
      },
  };
  return ext;
}

}  // namespace kit
