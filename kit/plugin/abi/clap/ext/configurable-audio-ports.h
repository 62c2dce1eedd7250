#pragma once

#include "audio-ports.h"

// The host asks for a port layout ("push"), rather than picking one from a list.
static CLAP_CONSTEXPR const char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS[] = "clap.configurable-audio-ports/1";
static CLAP_CONSTEXPR const char CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT[] =
    "clap.configurable-audio-ports.draft1";

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_audio_port_configuration_request {
  bool is_input;
  uint32_t port_index;
  uint32_t channel_count;
  const char* port_type;     // CLAP_PORT_*
  const void* port_details;  // unused for mono and stereo
} clap_audio_port_configuration_request_t;

typedef struct clap_plugin_configurable_audio_ports {
  // [main-thread && !active]
  bool(CLAP_ABI* can_apply_configuration)(const clap_plugin_t* plugin,
                                          const struct clap_audio_port_configuration_request* requests,
                                          uint32_t request_count);
  // All requests are applied together, or none. [main-thread && !active]
  bool(CLAP_ABI* apply_configuration)(const clap_plugin_t* plugin,
                                      const struct clap_audio_port_configuration_request* requests,
                                      uint32_t request_count);
} clap_plugin_configurable_audio_ports_t;

#ifdef __cplusplus
}
#endif
