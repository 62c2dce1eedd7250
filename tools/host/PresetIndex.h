#pragma once

// The host's side of preset discovery: an indexer that records what a provider declares
// and a metadata receiver that records the presets it reports. Not thread-safe (neither
// side of the CLAP interface is); give each thread its own.

#include <clap/clap.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kit::host {

struct DeclaredFileType {
  std::string name, description, extension;
};

struct DeclaredLocation {
  uint32_t flags = 0;
  std::string name;
  uint32_t kind = 0;
  std::string location;  // "<null>" for a null pointer
};

class PresetIndexer {
public:
  PresetIndexer();
  PresetIndexer(const PresetIndexer&) = delete;
  PresetIndexer& operator=(const PresetIndexer&) = delete;
  const clap_preset_discovery_indexer* indexer() const { return &indexer_; }

  std::vector<DeclaredFileType> fileTypes;
  std::vector<DeclaredLocation> locations;
  size_t soundpacks = 0;

private:
  clap_preset_discovery_indexer indexer_{};
};

struct IndexedPreset {
  std::string name;  // "<null>" for a null pointer, as is the load key
  std::string loadKey;
  std::vector<std::string> pluginIds;  // "abi:id"
  uint32_t flags = 0;
  bool flagsSet = false;
  std::vector<std::string> features;
  bool timestampsSet = false;
  clap_timestamp created = 0, modified = 0;
};

struct ReceiverError {
  int32_t osError = 0;
  std::string message;
};

class PresetReceiver {
public:
  PresetReceiver();
  PresetReceiver(const PresetReceiver&) = delete;
  PresetReceiver& operator=(const PresetReceiver&) = delete;
  const clap_preset_discovery_metadata_receiver* receiver() const { return &receiver_; }

  // begin_preset answers false once this many presets were begun.
  size_t stopAfter = std::numeric_limits<size_t>::max();
  std::vector<IndexedPreset> presets;
  std::vector<ReceiverError> errors;
  // Calls describing a preset that came before any begin_preset.
  size_t strayCalls = 0;

private:
  IndexedPreset* current();
  clap_preset_discovery_metadata_receiver receiver_{};
};

}  // namespace kit::host
