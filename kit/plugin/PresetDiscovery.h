#pragma once
// The preset discovery factory of a library holding one product: one provider that lists
// the product's factory presets (location kind PLUGIN, load key = name) and the user
// preset folder (location kind FILE, one preset per "<stem>.txt"). Needs no instance;
// every call is thread-safe (a provider keeps only its own, constant data) and none
// asks anything of the user.
#include <clap/clap.h>

#include <span>
#include <string>

#include "kit/state/FactoryPreset.h"

namespace kit {

class PresetDiscovery {
public:
  using PresetList = std::span<const FactoryPreset> (*)();
  PresetDiscovery(const clap_plugin_descriptor& plugin, PresetList factoryPresets);
  PresetDiscovery(const PresetDiscovery&) = delete;
  PresetDiscovery& operator=(const PresetDiscovery&) = delete;

  const clap_preset_discovery_provider_descriptor& descriptor() const { return descriptor_; }
  // Null for any other provider id, a missing indexer or when out of memory.
  const clap_preset_discovery_provider* create(const clap_preset_discovery_indexer* indexer,
                                               const char* providerId) const;

  const clap_plugin_descriptor& plugin;
  const PresetList factoryPresets;

private:
  std::string id_;  // "<plug-in id>.presets"
  std::string name_;
  clap_preset_discovery_provider_descriptor descriptor_{};
};

// The factory record for Product (see Entry.h), built on first use.
template <class Product>
struct PresetDiscoveryFactory {
  static const PresetDiscovery& discovery() {
    static const PresetDiscovery instance(Product::descriptor, &Product::factoryPresetList);
    return instance;
  }
  static uint32_t CLAP_ABI count(const clap_preset_discovery_factory*) { return 1; }
  static const clap_preset_discovery_provider_descriptor* CLAP_ABI
  descriptor(const clap_preset_discovery_factory*, uint32_t index) {
    try {
      return index == 0 ? &discovery().descriptor() : nullptr;
    } catch (...) {
      return nullptr;
    }
  }
  static const clap_preset_discovery_provider* CLAP_ABI create(const clap_preset_discovery_factory*,
                                                               const clap_preset_discovery_indexer* indexer,
                                                               const char* id) {
    try {
      return discovery().create(indexer, id);
    } catch (...) {
      return nullptr;
    }
  }
  static constexpr clap_preset_discovery_factory factory = {count, descriptor, create};
};

}  // namespace kit
