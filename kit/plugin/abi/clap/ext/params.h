#pragma once

#include "../plugin.h"
#include "../string-sizes.h"

// Parameters: the plug-in lists them, answers their values and texts, and takes
// value events from the host in process() or, when not processing, in flush().

static CLAP_CONSTEXPR const char CLAP_EXT_PARAMS[] = "clap.params";

#ifdef __cplusplus
extern "C" {
#endif

enum {
  // Is this param stepped? (integer values only)
  CLAP_PARAM_IS_STEPPED = 1 << 0,

  // Useful for periodic parameters like a phase
  CLAP_PARAM_IS_PERIODIC = 1 << 1,

  // The parameter should not be shown to the user, because it is currently not used.
  CLAP_PARAM_IS_HIDDEN = 1 << 2,

  // The parameter can't be changed by the host.
  CLAP_PARAM_IS_READONLY = 1 << 3,

  // This parameter is used to merge the plug-in and host bypass button.
  CLAP_PARAM_IS_BYPASS = 1 << 4,

  // When set, the parameter can be automated by the host.
  CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,

  // Does this parameter support per note automations?
  CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1 << 6,

  // Does this parameter support per key automations?
  CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1 << 7,

  // Does this parameter support per channel automations?
  CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1 << 8,

  // Does this parameter support per port automations?
  CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1 << 9,

  // Does this parameter support the modulation signal?
  CLAP_PARAM_IS_MODULATABLE = 1 << 10,

  // Does this parameter support per note modulations?
  CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1 << 11,

  // Does this parameter support per key modulations?
  CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1 << 12,

  // Does this parameter support per channel modulations?
  CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1 << 13,

  // Does this parameter support per port modulations?
  CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1 << 14,

  // Any change to this parameter will affect the plug-in output and requires to be done via
  // process() if the plug-in is active.
  CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,

  // This parameter represents an enumerated value (requires CLAP_PARAM_IS_STEPPED).
  CLAP_PARAM_IS_ENUM = 1 << 16,
};
typedef uint32_t clap_param_info_flags;

// Describes a parameter
typedef struct clap_param_info {
  // Stable parameter identifier, it must never change.
  clap_id id;

  clap_param_info_flags flags;

  // An optional value the host passes back in every event about this parameter,
  // so the plug-in can find it fast. Valid until the next rescan(INFO).
  void* cookie;

  // The display name, eg: "Volume". This does not need to be unique.
  char name[CLAP_NAME_SIZE];

  // The module path containing the param, eg: "Oscillators/Wavetable 1".
  char module[CLAP_PATH_SIZE];

  double min_value;      // Minimum plain value
  double max_value;      // Maximum plain value
  double default_value;  // Default plain value
} clap_param_info_t;

typedef struct clap_plugin_params {
  // Returns the number of parameters.
  // [main-thread]
  uint32_t(CLAP_ABI* count)(const clap_plugin_t* plugin);

  // Copies the parameter's info to param_info. Returns true on success.
  // [main-thread]
  bool(CLAP_ABI* get_info)(const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);

  // Writes the parameter's current value to out_value. Returns true on success.
  // [main-thread]
  bool(CLAP_ABI* get_value)(const clap_plugin_t* plugin, clap_id param_id, double* out_value);

  // Fills out_buffer with a null-terminated UTF-8 string that represents the parameter at the
  // given 'value' argument. eg: "2.3 kHz". Returns true on success.
  // [main-thread]
  bool(CLAP_ABI* value_to_text)(const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer,
                                uint32_t out_buffer_capacity);

  // Converts the null-terminated UTF-8 param_value_text into a double and writes it to
  // out_value. Returns true on success.
  // [main-thread]
  bool(CLAP_ABI* text_to_value)(const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text,
                                double* out_value);

  // Flushes a set of parameter changes. Called when the plug-in is not processing,
  // or by the audio thread while active but not processing.
  // [active ? audio-thread : main-thread]
  void(CLAP_ABI* flush)(const clap_plugin_t* plugin, const clap_input_events_t* in,
                        const clap_output_events_t* out);
} clap_plugin_params_t;

enum {
  // The parameter values did change, eg. after loading a preset.
  // The host will scan all the parameters value.
  CLAP_PARAM_RESCAN_VALUES = 1 << 0,

  // The value to text conversion changed, and the text needs to be rendered again.
  CLAP_PARAM_RESCAN_TEXT = 1 << 1,

  // The parameter info did change, use this flag for name, module, flags and cookie.
  CLAP_PARAM_RESCAN_INFO = 1 << 2,

  // Invalidates everything the host knows about parameters.
  // It can only be used while the plug-in is deactivated.
  CLAP_PARAM_RESCAN_ALL = 1 << 3,
};
typedef uint32_t clap_param_rescan_flags;

enum {
  // Clears all possible references to a parameter
  CLAP_PARAM_CLEAR_ALL = 1 << 0,

  // Clears all automations to a parameter
  CLAP_PARAM_CLEAR_AUTOMATIONS = 1 << 1,

  // Clears all modulations to a parameter
  CLAP_PARAM_CLEAR_MODULATIONS = 1 << 2,
};
typedef uint32_t clap_param_clear_flags;

typedef struct clap_host_params {
  // Rescan the full list of parameters according to the flags.
  // [main-thread]
  void(CLAP_ABI* rescan)(const clap_host_t* host, clap_param_rescan_flags flags);

  // Clears references to a parameter.
  // [main-thread]
  void(CLAP_ABI* clear)(const clap_host_t* host, clap_id param_id, clap_param_clear_flags flags);

  // Request a parameter flush. The host will then call flush() or process() soon.
  // [thread-safe,!audio-thread]
  void(CLAP_ABI* request_flush)(const clap_host_t* host);
} clap_host_params_t;

#ifdef __cplusplus
}
#endif
