#pragma once

#include "../plugin.h"

static CLAP_CONSTEXPR const char CLAP_EXT_LATENCY[] = "clap.latency";

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_plugin_latency {
  // Returns the plug-in latency in samples.
  // [main-thread & (being-activated | active)]
  uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency {
  // Tell the host that the latency changed. The latency is only allowed to change during
  // plugin->activate(); otherwise call host->request_restart().
  // [main-thread & being-activated]
  void(CLAP_ABI* changed)(const clap_host_t* host);
} clap_host_latency_t;

#ifdef __cplusplus
}
#endif
