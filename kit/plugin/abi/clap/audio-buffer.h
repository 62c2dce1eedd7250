#pragma once

#include "private/std.h"

#ifdef __cplusplus
extern "C" {
#endif

// One audio port's channels for one process call: data32 or data64 holds
// channel_count pointers to frames_count samples each.
typedef struct clap_audio_buffer {
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;  // latency from/to the audio interface, in frames
  // Bit n set: every sample of channel n equals its first sample.
  uint64_t constant_mask;
} clap_audio_buffer_t;

#ifdef __cplusplus
}
#endif
