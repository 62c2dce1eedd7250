#pragma once

#include "version.h"
#include "private/macros.h"

#ifdef __cplusplus
extern "C" {
#endif

// The symbol every CLAP module exports under the name clap_entry.
typedef struct clap_plugin_entry {
  clap_version_t clap_version;  // initialized to CLAP_VERSION

  // Called once, first, with the path of the module (on some hosts its folder).
  // Returns true on success.
  // [thread-safe]
  bool(CLAP_ABI* init)(const char* plugin_path);

  // Called once after the last factory use. No other call may follow.
  // [thread-safe]
  void(CLAP_ABI* deinit)(void);

  // Get the factory with the given id, or null if it isn't provided.
  // The returned pointer must not be freed by the caller.
  // [thread-safe]
  const void*(CLAP_ABI* get_factory)(const char* factory_id);
} clap_plugin_entry_t;

/* Entry point */
CLAP_EXPORT extern const clap_plugin_entry_t clap_entry;

#ifdef __cplusplus
}
#endif
