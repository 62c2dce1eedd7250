#pragma once

#include "../plugin.h"

static CLAP_CONSTEXPR const char CLAP_EXT_RENDER[] = "clap.render";

#ifdef __cplusplus
extern "C" {
#endif

enum {
  // Default setting, for "realtime" processing
  CLAP_RENDER_REALTIME = 0,

  // For processing without realtime pressure; the plug-in may use more expensive algorithms.
  CLAP_RENDER_OFFLINE = 1,
};
typedef int32_t clap_plugin_render_mode;

// The render extension is used to let the plug-in know if it has "realtime"
// pressure to process.
typedef struct clap_plugin_render {
  // Returns true if the plug-in has a hard requirement to process in real-time.
  // [main-thread]
  bool(CLAP_ABI* has_hard_realtime_requirement)(const clap_plugin_t* plugin);

  // Returns true if the rendering mode could be applied.
  // [main-thread]
  bool(CLAP_ABI* set)(const clap_plugin_t* plugin, clap_plugin_render_mode mode);
} clap_plugin_render_t;

#ifdef __cplusplus
}
#endif
