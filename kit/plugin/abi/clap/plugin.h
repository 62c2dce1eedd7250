#pragma once

#include "private/macros.h"
#include "host.h"
#include "process.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct clap_plugin_descriptor {
  clap_version_t clap_version;  // initialized to CLAP_VERSION

  // id and name are mandatory; the other strings may be empty but not null.
  const char* id;           // eg: "com.u-he.diva", must be unique
  const char* name;         // eg: "Diva"
  const char* vendor;       // eg: "u-he"
  const char* url;          // eg: "https://u-he.com/products/diva/"
  const char* manual_url;   // eg: "https://dl.u-he.com/manuals/plugins/diva/Diva-user-guide.pdf"
  const char* support_url;  // eg: "https://u-he.com/support/"
  const char* version;      // eg: "1.4.4"
  const char* description;  // eg: "The spirit of analogue"

  // Null-terminated array of feature keywords, see plugin-features.h.
  const char* const* features;
} clap_plugin_descriptor_t;

typedef struct clap_plugin {
  const clap_plugin_descriptor_t* desc;

  void* plugin_data;  // reserved pointer for the plug-in

  // Must be called after creating the plug-in. Returns false if init failed.
  // [main-thread]
  bool(CLAP_ABI* init)(const struct clap_plugin* plugin);

  // Free the plug-in and its resources. It is required to deactivate first.
  // [main-thread & !active]
  void(CLAP_ABI* destroy)(const struct clap_plugin* plugin);

  // Activate and deactivate the plug-in. The frame counts bound every later process call.
  // [main-thread & !active]
  bool(CLAP_ABI* activate)(const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                           uint32_t max_frames_count);
  // [main-thread & active]
  void(CLAP_ABI* deactivate)(const struct clap_plugin* plugin);

  // Call start processing before processing.
  // [audio-thread & active & !processing]
  bool(CLAP_ABI* start_processing)(const struct clap_plugin* plugin);

  // Call stop processing before sending the plug-in to sleep.
  // [audio-thread & active & processing]
  void(CLAP_ABI* stop_processing)(const struct clap_plugin* plugin);

  // Clears all buffers, performs a full reset of the processing state and kills all voices.
  // [audio-thread & active]
  void(CLAP_ABI* reset)(const struct clap_plugin* plugin);

  // process audio, events, ...
  // [audio-thread & active & processing]
  clap_process_status(CLAP_ABI* process)(const struct clap_plugin* plugin, const clap_process_t* process);

  // Query an extension. The returned pointer is owned by the plug-in.
  // [thread-safe]
  const void*(CLAP_ABI* get_extension)(const struct clap_plugin* plugin, const char* id);

  // Called by the host on the main thread in response to request_callback().
  // [main-thread]
  void(CLAP_ABI* on_main_thread)(const struct clap_plugin* plugin);
} clap_plugin_t;

#ifdef __cplusplus
}
#endif
