#include "kit/plugin/PresetDiscovery.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>

#include "kit/state/LoosePresetFile.h"
#include "kit/state/PresetFolder.h"
#include "kit/state/PresetLibrary.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// Seconds since the epoch of the file's last change; unknown when it cannot be read.
clap_timestamp modificationTime(const fs::path& path) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(path, error);
  if (error) return CLAP_TIMESTAMP_UNKNOWN;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(time).time_since_epoch());
  return seconds.count() > 0 ? static_cast<clap_timestamp>(seconds.count()) : CLAP_TIMESTAMP_UNKNOWN;
}

struct Provider {
  clap_preset_discovery_provider clap{};
  const PresetDiscovery* discovery = nullptr;
  const clap_preset_discovery_indexer* indexer = nullptr;
  fs::path folder;  // the user preset folder; empty when none can be worked out
  std::string folderText;
  std::string fileTypeName;

  static Provider& from(const clap_preset_discovery_provider* p) {
    return *static_cast<Provider*>(p->provider_data);
  }

  bool init() const {
    if (!indexer || !indexer->declare_filetype || !indexer->declare_location) return false;
    const clap_preset_discovery_filetype fileType{fileTypeName.c_str(), "kit-state 1 text", "txt"};
    indexer->declare_filetype(indexer, &fileType);
    const clap_preset_discovery_location factory{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory presets",
                                                 CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
    indexer->declare_location(indexer, &factory);
    // The folder is made by the first save: until then there is nothing to crawl.
    std::error_code error;
    if (!folder.empty() && fs::is_directory(folder, error)) {
      const clap_preset_discovery_location user{CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "User presets",
                                                CLAP_PRESET_DISCOVERY_LOCATION_FILE, folderText.c_str()};
      indexer->declare_location(indexer, &user);
    }
    return true;
  }

  // One preset's records after its begin_preset.
  void describe(const clap_preset_discovery_metadata_receiver& r, uint32_t flags,
                const std::string& feature) const {
    const clap_universal_plugin_id id{"clap", discovery->plugin.id};
    if (r.add_plugin_id) r.add_plugin_id(&r, &id);
    if (r.set_flags) r.set_flags(&r, flags);
    if (r.add_feature && !feature.empty()) r.add_feature(&r, feature.c_str());
  }

  bool factoryMetadata(const clap_preset_discovery_metadata_receiver& r) const {
    const PresetLibrary library(folder);  // for the stars
    for (const FactoryPreset& preset : discovery->factoryPresets()) {
      const std::string name(preset.name);
      if (!r.begin_preset(&r, name.c_str(), name.c_str())) break;
      uint32_t flags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT;
      if (library.isFavourite(name)) flags |= CLAP_PRESET_DISCOVERY_IS_FAVORITE;
      describe(r, flags, std::string(preset.category));
    }
    return true;
  }

  bool fileMetadata(const clap_preset_discovery_metadata_receiver& r, const char* location) const {
    const fs::path path(std::u8string(reinterpret_cast<const char8_t*>(location)));
    const LoosePresetFile file = readLoosePresetFile(path);
    if (file.error != PresetFileError::none) {
      if (r.on_error) {
        const std::string message = utf8(path) + ": " + std::string(kit::describe(file.error));
        r.on_error(&r, file.error == PresetFileError::missing ? ENOENT : 0, message.c_str());
      }
      return false;
    }
    if (!r.begin_preset(&r, file.name.c_str(), nullptr)) return true;
    uint32_t flags = CLAP_PRESET_DISCOVERY_IS_USER_CONTENT;
    // Stars belong to the preset folder's names.
    std::error_code error;
    if (!folder.empty() && fs::equivalent(path.parent_path(), folder, error) &&
        PresetLibrary(folder).isFavourite(file.name))
      flags |= CLAP_PRESET_DISCOVERY_IS_FAVORITE;
    describe(r, flags, std::string(kUserCategory));
    if (r.set_timestamps) r.set_timestamps(&r, CLAP_TIMESTAMP_UNKNOWN, modificationTime(path));
    return true;
  }

  bool metadata(uint32_t kind, const char* location, const clap_preset_discovery_metadata_receiver* r) const {
    if (!r || !r->begin_preset) return false;
    if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) return factoryMetadata(*r);
    if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE && location) return fileMetadata(*r, location);
    if (r->on_error) r->on_error(r, 0, "unknown preset location");
    return false;
  }
};

const clap_preset_discovery_provider& providerCallbacks() {
  static const clap_preset_discovery_provider callbacks = {
      nullptr,
      nullptr,
      [](const clap_preset_discovery_provider* p) -> bool {
        try {
          return Provider::from(p).init();
        } catch (...) {
          return false;
        }
      },
      [](const clap_preset_discovery_provider* p) { delete &Provider::from(p); },
      [](const clap_preset_discovery_provider* p, uint32_t kind, const char* location,
         const clap_preset_discovery_metadata_receiver* receiver) -> bool {
        try {
          return Provider::from(p).metadata(kind, location, receiver);
        } catch (...) {
          return false;
        }
      },
      [](const clap_preset_discovery_provider*, const char*) -> const void* { return nullptr; },
  };
  return callbacks;
}

}  // namespace

PresetDiscovery::PresetDiscovery(const clap_plugin_descriptor& pluginDescriptor, PresetList presets)
    : plugin(pluginDescriptor), factoryPresets(presets) {
  id_ = std::string(plugin.id ? plugin.id : "") + ".presets";
  name_ = std::string(plugin.name ? plugin.name : "") + " presets";
  descriptor_ = {CLAP_VERSION_INIT, id_.c_str(), name_.c_str(), plugin.vendor};
}

const clap_preset_discovery_provider* PresetDiscovery::create(const clap_preset_discovery_indexer* indexer,
                                                              const char* providerId) const {
  if (!indexer || !providerId || id_ != providerId) return nullptr;
  auto* provider = new (std::nothrow) Provider;
  if (!provider) return nullptr;
  provider->clap = providerCallbacks();
  provider->clap.desc = &descriptor_;
  provider->clap.provider_data = provider;
  provider->discovery = this;
  provider->indexer = indexer;
  provider->folder = presetFolderFor(plugin.id, plugin.vendor);
  provider->folderText = utf8(provider->folder);
  provider->fileTypeName = std::string(plugin.name ? plugin.name : "") + " preset";
  return &provider->clap;
}

}  // namespace kit
