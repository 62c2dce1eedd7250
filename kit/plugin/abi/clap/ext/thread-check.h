#pragma once

#include "../plugin.h"

static CLAP_CONSTEXPR const char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

#ifdef __cplusplus
extern "C" {
#endif

// Lets the plug-in ask the host which thread it is running on.
typedef struct clap_host_thread_check {
  // Returns true if "this" thread is the main thread.
  // [thread-safe]
  bool(CLAP_ABI* is_main_thread)(const clap_host_t* host);

  // Returns true if "this" thread is one of the audio threads.
  // [thread-safe]
  bool(CLAP_ABI* is_audio_thread)(const clap_host_t* host);
} clap_host_thread_check_t;

#ifdef __cplusplus
}
#endif
