#pragma once

// Preset discovery: a host finds where a plug-in's presets are, which file types they
// use and what they are (name, plug-in, flags, features, times), so that it can index
// and search them without creating the plug-in. Every call of the factory is
// thread-safe; a provider and the records it is given are not.

#include "../private/macros.h"
#include "../timestamp.h"
#include "../universal-plugin-id.h"
#include "../version.h"

// Used with clap_plugin_entry.get_factory().
static CLAP_CONSTEXPR const char CLAP_PRESET_DISCOVERY_FACTORY_ID[] = "clap.preset-discovery-factory/2";

// The latest draft is 100% compatible; this compat id may be removed in 2026.
static CLAP_CONSTEXPR const char CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT[] =
    "clap.preset-discovery-factory/draft-2";

#ifdef __cplusplus
extern "C" {
#endif

enum clap_preset_discovery_location_kind {
  // Presets in the file system: the location is a path (file or folder).
  CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,

  // Presets built into the plug-in; the location is null.
  CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

enum clap_preset_discovery_flags {
  CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1 << 0,
  CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1 << 1,
  CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1 << 2,
  CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1 << 3,
};

// Receives the metadata of the presets of one location; defined by the host.
typedef struct clap_preset_discovery_metadata_receiver {
  void* receiver_data;  // reserved pointer for the metadata receiver

  // Reports an error while reading; os_error is 0 when no system error applies.
  void(CLAP_ABI* on_error)(const struct clap_preset_discovery_metadata_receiver* receiver, int32_t os_error,
                           const char* error_message);

  // Starts one preset; the calls below describe it. name and load_key are mandatory for a
  // container of presets, optional otherwise. false: stop calling the receiver.
  bool(CLAP_ABI* begin_preset)(const struct clap_preset_discovery_metadata_receiver* receiver,
                               const char* name, const char* load_key);

  // A plug-in this preset can be used with.
  void(CLAP_ABI* add_plugin_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                                const clap_universal_plugin_id_t* plugin_id);

  void(CLAP_ABI* set_soundpack_id)(const struct clap_preset_discovery_metadata_receiver* receiver,
                                   const char* soundpack_id);

  // clap_preset_discovery_flags; without the call they come from the location.
  void(CLAP_ABI* set_flags)(const struct clap_preset_discovery_metadata_receiver* receiver, uint32_t flags);

  void(CLAP_ABI* add_creator)(const struct clap_preset_discovery_metadata_receiver* receiver,
                              const char* creator);

  void(CLAP_ABI* set_description)(const struct clap_preset_discovery_metadata_receiver* receiver,
                                  const char* description);

  // CLAP_TIMESTAMP_UNKNOWN for a time that is not known.
  void(CLAP_ABI* set_timestamps)(const struct clap_preset_discovery_metadata_receiver* receiver,
                                 clap_timestamp creation_time, clap_timestamp modification_time);

  // A free-form feature ("bass", "warm", ...); plugin-features.h strings are understood.
  void(CLAP_ABI* add_feature)(const struct clap_preset_discovery_metadata_receiver* receiver,
                              const char* feature);

  void(CLAP_ABI* add_extra_info)(const struct clap_preset_discovery_metadata_receiver* receiver,
                                 const char* key, const char* value);
} clap_preset_discovery_metadata_receiver_t;

typedef struct clap_preset_discovery_filetype {
  const char* name;
  const char* description;  // optional

  // Without the '.'; empty or null matches every file.
  const char* file_extension;
} clap_preset_discovery_filetype_t;

// A place to look for presets.
typedef struct clap_preset_discovery_location {
  uint32_t flags;    // clap_preset_discovery_flags
  const char* name;  // name of this location
  uint32_t kind;     // clap_preset_discovery_location_kind

  // FILE: a path to a folder or a file; PLUGIN: null.
  const char* location;
} clap_preset_discovery_location_t;

// An installed sound pack.
typedef struct clap_preset_discovery_soundpack {
  uint32_t flags;                    // clap_preset_discovery_flags
  const char* id;                    // sound pack identifier
  const char* name;                  // name of this sound pack
  const char* description;           // optional
  const char* homepage_url;          // optional
  const char* vendor;                // optional
  const char* image_path;            // optional, an image on disk
  clap_timestamp release_timestamp;  // CLAP_TIMESTAMP_UNKNOWN if unavailable
} clap_preset_discovery_soundpack_t;

typedef struct clap_preset_discovery_provider_descriptor {
  clap_version_t clap_version;  // initialized to CLAP_VERSION
  const char* id;
  const char* name;
  const char* vendor;  // optional
} clap_preset_discovery_provider_descriptor_t;

typedef struct clap_preset_discovery_provider {
  const clap_preset_discovery_provider_descriptor_t* desc;

  void* provider_data;  // reserved pointer for the provider

  // Declares the provider's locations, file types and sound packs to the indexer.
  bool(CLAP_ABI* init)(const struct clap_preset_discovery_provider* provider);

  void(CLAP_ABI* destroy)(const struct clap_preset_discovery_provider* provider);

  // Reads the presets of one location (for FILE, one file) into the receiver.
  bool(CLAP_ABI* get_metadata)(const struct clap_preset_discovery_provider* provider, uint32_t location_kind,
                               const char* location,
                               const clap_preset_discovery_metadata_receiver_t* metadata_receiver);

  // Not before init; the pointer is owned by the provider.
  const void*(CLAP_ABI* get_extension)(const struct clap_preset_discovery_provider* provider,
                                       const char* extension_id);
} clap_preset_discovery_provider_t;

// The host's side of one provider.
typedef struct clap_preset_discovery_indexer {
  clap_version_t clap_version;  // initialized to CLAP_VERSION
  const char* name;
  const char* vendor;   // optional
  const char* url;      // optional
  const char* version;  // optional

  void* indexer_data;  // reserved pointer for the indexer

  // false when the record is invalid. No call back into the provider meanwhile.
  bool(CLAP_ABI* declare_filetype)(const struct clap_preset_discovery_indexer* indexer,
                                   const clap_preset_discovery_filetype_t* filetype);
  bool(CLAP_ABI* declare_location)(const struct clap_preset_discovery_indexer* indexer,
                                   const clap_preset_discovery_location_t* location);
  bool(CLAP_ABI* declare_soundpack)(const struct clap_preset_discovery_indexer* indexer,
                                    const clap_preset_discovery_soundpack_t* soundpack);

  const void*(CLAP_ABI* get_extension)(const struct clap_preset_discovery_indexer* indexer,
                                       const char* extension_id);
} clap_preset_discovery_indexer_t;

typedef struct clap_preset_discovery_factory {
  // [thread-safe]
  uint32_t(CLAP_ABI* count)(const struct clap_preset_discovery_factory* factory);

  // Null when out of range; the descriptor must not be freed.
  // [thread-safe]
  const clap_preset_discovery_provider_descriptor_t*(CLAP_ABI* get_descriptor)(
      const struct clap_preset_discovery_factory* factory, uint32_t index);

  // Null for an unknown id. Freed with provider->destroy(provider). The provider calls
  // the indexer only from its init on.
  // [thread-safe]
  const clap_preset_discovery_provider_t*(CLAP_ABI* create)(
      const struct clap_preset_discovery_factory* factory, const clap_preset_discovery_indexer_t* indexer,
      const char* provider_id);
} clap_preset_discovery_factory_t;

#ifdef __cplusplus
}
#endif
