#pragma once

#include "../plugin.h"

static CLAP_CONSTEXPR const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

#ifdef __cplusplus
extern "C" {
#endif

// Every method must be thread-safe.
typedef struct clap_plugin_factory {
  // Get the number of plug-ins available.
  // [thread-safe]
  uint32_t(CLAP_ABI* get_plugin_count)(const struct clap_plugin_factory* factory);

  // Retrieves a plug-in descriptor by its index; null when out of range.
  // The descriptor must not be freed.
  // [thread-safe]
  const clap_plugin_descriptor_t*(CLAP_ABI* get_plugin_descriptor)(const struct clap_plugin_factory* factory,
                                                                   uint32_t index);

  // Create a clap_plugin by its plugin_id; null on failure.
  // The returned pointer must be freed by calling plugin->destroy(plugin).
  // The plug-in is not allowed to use the host callbacks in the create method.
  // [main-thread]
  const clap_plugin_t*(CLAP_ABI* create_plugin)(const struct clap_plugin_factory* factory,
                                                const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

#ifdef __cplusplus
}
#endif
