/*
 * Fills two CLAP callback records with captureless lambdas that store what a preset provider
 * reports in plain vectors and counters. Each record's data pointer leads back to the object that
 * holds it, which is why both classes forbid copying: a copied record would still point at the old
 * object. On the receiver, begin_preset opens an entry and the describing calls that follow fill
 * in the newest one. Strings are copied, so the results outlive the provider's pointers.
 */
#include "tools/host/PresetIndex.h"

namespace kit::host {
namespace {

// Keeps a null pointer distinguishable from an empty string, and avoids building a std::string
// from null.
std::string text(const char* s) { return s ? s : "<null>"; }

PresetIndexer& indexerOf(const clap_preset_discovery_indexer* i) {
  return *static_cast<PresetIndexer*>(i->indexer_data);
}
PresetReceiver& receiverOf(const clap_preset_discovery_metadata_receiver* r) {
  return *static_cast<PresetReceiver*>(r->receiver_data);
}

}  // namespace

PresetIndexer::PresetIndexer() {
  indexer_.clap_version = CLAP_VERSION;
  indexer_.name = "kit test indexer";
  indexer_.vendor = "kit";
  indexer_.url = "";
  indexer_.version = "1.0.0";
  indexer_.indexer_data = this;
  indexer_.declare_filetype = [](const clap_preset_discovery_indexer* i,
                                 const clap_preset_discovery_filetype* type) -> bool {
    if (!type) return false;
    indexerOf(i).fileTypes.push_back({text(type->name), text(type->description), text(type->file_extension)});
    return true;
  };
  indexer_.declare_location = [](const clap_preset_discovery_indexer* i,
                                 const clap_preset_discovery_location* location) -> bool {
    if (!location) return false;
    indexerOf(i).locations.push_back(
        {location->flags, text(location->name), location->kind, text(location->location)});
    return true;
  };
  indexer_.declare_soundpack = [](const clap_preset_discovery_indexer* i,
                                  const clap_preset_discovery_soundpack*) -> bool {
    // Just counts the call; the soundpack pointer is not looked at, so a null one counts too.
    ++indexerOf(i).soundpacks;
    return true;
  };
  indexer_.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* {
    return nullptr;
  };
}

// The entry that describing calls apply to, or null after counting a stray call. The pointer is
// good until the next begin_preset, whose emplace_back may move the vector's storage.
IndexedPreset* PresetReceiver::current() {
  if (presets.empty()) {
    ++strayCalls;
    return nullptr;
  }
  return &presets.back();
}

PresetReceiver::PresetReceiver() {
  receiver_.receiver_data = this;
  receiver_.on_error = [](const clap_preset_discovery_metadata_receiver* r, int32_t osError,
                          const char* message) {
    receiverOf(r).errors.push_back({osError, text(message)});
  };
  receiver_.begin_preset = [](const clap_preset_discovery_metadata_receiver* r, const char* name,
                              const char* key) -> bool {
    PresetReceiver& self = receiverOf(r);
    // With stopAfter at 2, the third call finds size 2 and is refused without adding an entry; at
    // 0 the first one is. A describing call after a refusal still applies to the last accepted
    // preset.
    if (self.presets.size() >= self.stopAfter) return false;
    IndexedPreset& preset = self.presets.emplace_back();
    preset.name = text(name);
    preset.loadKey = text(key);
    return true;
  };
  receiver_.add_plugin_id = [](const clap_preset_discovery_metadata_receiver* r,
                               const clap_universal_plugin_id* id) {
    // current() runs before the id test, so a stray call is counted even when id is null.
    if (IndexedPreset* p = receiverOf(r).current(); p && id)
      p->pluginIds.push_back(text(id->abi) + ":" + text(id->id));
  };
  // Details that are not recorded get empty callbacks, so a provider can still call them; they do
  // not count as stray.
  receiver_.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
  receiver_.set_flags = [](const clap_preset_discovery_metadata_receiver* r, uint32_t flags) {
    if (IndexedPreset* p = receiverOf(r).current()) {
      p->flags = flags;
      // Tells a provider that set flags to 0 from one that did not set them.
      p->flagsSet = true;
    }
  };
  receiver_.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
  receiver_.set_description = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
  receiver_.set_timestamps = [](const clap_preset_discovery_metadata_receiver* r, clap_timestamp created,
                                clap_timestamp modified) {
    if (IndexedPreset* p = receiverOf(r).current()) {
      p->timestampsSet = true;
      p->created = created;
      p->modified = modified;
    }
  };
  receiver_.add_feature = [](const clap_preset_discovery_metadata_receiver* r, const char* feature) {
    if (IndexedPreset* p = receiverOf(r).current()) p->features.push_back(text(feature));
  };
  receiver_.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*, const char*) {};
}

}  // namespace kit::host
