#pragma once

#include "events.h"
#include "audio-buffer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  // Processing failed. The output buffer must be discarded.
  CLAP_PROCESS_ERROR = 0,

  // Processing succeeded, keep processing.
  CLAP_PROCESS_CONTINUE = 1,

  // Processing succeeded, keep processing if the output is not quiet.
  CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,

  // Rely upon the plug-in's tail to determine if the plug-in should continue to process.
  CLAP_PROCESS_TAIL = 3,

  // Processing succeeded, but no more processing is required until the next event
  // or variation in audio input.
  CLAP_PROCESS_SLEEP = 4,
};
typedef int32_t clap_process_status;

typedef struct clap_process {
  // A steady sample time counter, or -1 if not available.
  int64_t steady_time;

  // Number of frames to process
  uint32_t frames_count;

  // Time info at sample 0; null if the plug-in runs without a transport.
  const clap_event_transport_t* transport;

  // Audio buffers: as many as the plug-in declared ports, in the same order.
  const clap_audio_buffer_t* audio_inputs;
  clap_audio_buffer_t* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;

  // Input and output events, sorted by time.
  const clap_input_events_t* in_events;
  const clap_output_events_t* out_events;
} clap_process_t;

#ifdef __cplusplus
}
#endif
