#pragma once

// A plug-in identified across plug-in formats.
typedef struct clap_universal_plugin_id {
  // The plug-in standard: "clap", "vst3", "vst2", "au", ...
  const char* abi;

  // The plug-in id in that standard's own form (for CLAP, the descriptor's id).
  const char* id;
} clap_universal_plugin_id_t;
