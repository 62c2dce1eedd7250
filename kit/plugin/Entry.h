#pragma once
// The CLAP entry and plug-in factory for a library holding one product. The product's
// library defines the exported record:
//
//   extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry =
//       kit::makeEntry<qor::Dunlo, qor::installEditor>();
//
// Product must provide `static const clap_plugin_descriptor descriptor` and a
// constructor taking the host record. installEditor, run by the entry's init, installs
// the editor factory (Editor.h); without it the plug-in has no GUI.
// A `static std::span<const FactoryPreset> factoryPresetList()` adds the preset discovery
// factory.
#include <clap/clap.h>

#include <cstring>
#include <new>

#include "kit/plugin/Plugin.h"
#include "kit/plugin/PresetDiscovery.h"

namespace kit {

// makeEntry's default: the library has no editor.
inline void noEditor() {}

template <class Product, void (*installEditor)() = noEditor>
struct ProductFactory {
  static uint32_t CLAP_ABI count(const clap_plugin_factory*) { return 1; }

  static const clap_plugin_descriptor* CLAP_ABI descriptor(const clap_plugin_factory*, uint32_t index) {
    return index == 0 ? &Product::descriptor : nullptr;
  }

  // Null for any other id, and when the instance cannot be built.
  static const clap_plugin* CLAP_ABI create(const clap_plugin_factory*, const clap_host* host,
                                            const char* id) {
    if (!id || std::strcmp(id, Product::descriptor.id) != 0) return nullptr;
    try {
      Plugin* plugin = new (std::nothrow) Product(host);
      return plugin ? plugin->clapPlugin() : nullptr;
    } catch (...) {
      return nullptr;
    }
  }

  static constexpr clap_plugin_factory factory = {count, descriptor, create};

  static bool CLAP_ABI init(const char*) {
    installEditor();
    return true;
  }
  static void CLAP_ABI deinit() {}
  static const void* CLAP_ABI getFactory(const char* id) {
    if (!id) return nullptr;
    if (std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0) return &factory;
    // Products that list their factory presets without an instance also offer preset discovery.
    if constexpr (requires { Product::factoryPresetList(); }) {
      if (std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
          std::strcmp(id, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
        return &PresetDiscoveryFactory<Product>::factory;
    }
    return nullptr;
  }
};

template <class Product, void (*installEditor)() = noEditor>
constexpr clap_plugin_entry makeEntry() {
  using Factory = ProductFactory<Product, installEditor>;
  return {CLAP_VERSION_INIT, Factory::init, Factory::deinit, Factory::getFactory};
}

}  // namespace kit
