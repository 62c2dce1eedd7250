// Checks our CLAP declarations against a CLAP 1.1.1 header copy (same size, alignment,
// field offsets and field types for every struct the copy has, same constant values),
// against the C compiler's view of the same structs, and, for what the copy lacks,
// against the CLAP 1.2.6 layout measured on x86_64.
#include <clap/clap.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <type_traits>

#include "AbiTable.h"
#include "CLayout.h"

namespace kit::abitest {
namespace {

std::map<std::string, std::string> asMap(const AbiTable& table) {
  std::map<std::string, std::string> map;
  for (const AbiEntry& entry : table) {
    EXPECT_TRUE(map.emplace(entry.key, entry.value).second) << "duplicate key " << entry.key;
  }
  return map;
}

// Where CLAP 1.2.6 differs from the 1.1.1 copy without changing the binary layout.
struct KnownChange {
  const char* key;
  const char* reference;  // the copy's value
  const char* ours;       // the 1.2.6 value
};
const KnownChange knownChanges[] = {
    // const char ** became const char *const *: same pointer, stricter constness.
    {"clap_plugin_descriptor.features type", "PPKc", "PKPKc"},
    // The macro was ((uint32_t)1) and is now a plain 1.
    {"CLAP_VERSION_MAJOR type", "j", "i"},
};

TEST(ClapAbi, SharedStructsAndConstantsMatchTheReferenceCopy) {
  const AbiTable ours = ourSharedTable();
  const AbiTable reference = referenceSharedTable();
  ASSERT_EQ(ours.size(), reference.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    ASSERT_EQ(ours[i].key, reference[i].key);
    const KnownChange* change = nullptr;
    for (const KnownChange& known : knownChanges) {
      if (ours[i].key == known.key) change = &known;
    }
    if (change) {
      EXPECT_EQ(reference[i].value, change->reference) << ours[i].key;
      EXPECT_EQ(ours[i].value, change->ours) << ours[i].key;
    } else {
      EXPECT_EQ(ours[i].value, reference[i].value) << ours[i].key;
    }
  }
  // A few absolute figures, so that a table built wrongly on both sides still fails.
  const auto map = asMap(ours);
  EXPECT_EQ(map.at("clap_event_param_value sizeof"), "56");
  EXPECT_EQ(map.at("clap_event_param_gesture sizeof"), "20");
  EXPECT_EQ(map.at("clap_param_info sizeof"), "1320");
  EXPECT_EQ(map.at("clap_plugin.on_main_thread offset"), "88");
  EXPECT_EQ(map.at("CLAP_EXT_PARAMS"), "clap.params");
}

TEST(ClapAbi, CAndCxxAgreeOnEveryStructLayout) {
  const auto ours = asMap(ourSharedTable());
  size_t count = 0;
  const kit_abi_c_entry* entries = kit_abi_c_layout(&count);
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(ours.contains(entries[i].key)) << entries[i].key;
    EXPECT_EQ(ours.at(entries[i].key), std::to_string(entries[i].value)) << entries[i].key;
  }
}

// Structs the reference copy lacks: size, alignment and offsets of CLAP 1.2.6 on x86_64.
struct Layout {
  const char* name;
  size_t expected, measured;
};
#define KIT_SIZE(S, n) \
  { #S " sizeof", n, sizeof(S) }
#define KIT_ALIGN(S, n) \
  { #S " alignof", n, alignof(S) }
#define KIT_OFFSET(S, f, n) \
  { #S "." #f, n, offsetof(S, f) }

TEST(ClapAbi, StructsMissingFromTheCopyHaveTheirMeasuredLayout) {
  static_assert(sizeof(void*) == 8, "the figures below are for 64-bit targets");
  const Layout layouts[] = {
      KIT_SIZE(clap_plugin_render, 16),
      KIT_OFFSET(clap_plugin_render, has_hard_realtime_requirement, 0),
      KIT_OFFSET(clap_plugin_render, set, 8),
      KIT_SIZE(clap_host_context_menu, 32),
      KIT_OFFSET(clap_host_context_menu, populate, 0),
      KIT_OFFSET(clap_host_context_menu, perform, 8),
      KIT_OFFSET(clap_host_context_menu, can_popup, 16),
      KIT_OFFSET(clap_host_context_menu, popup, 24),
      KIT_SIZE(clap_plugin_context_menu, 16),
      KIT_OFFSET(clap_plugin_context_menu, populate, 0),
      KIT_OFFSET(clap_plugin_context_menu, perform, 8),
      KIT_SIZE(clap_context_menu_builder, 24),
      KIT_OFFSET(clap_context_menu_builder, ctx, 0),
      KIT_OFFSET(clap_context_menu_builder, add_item, 8),
      KIT_OFFSET(clap_context_menu_builder, supports, 16),
      KIT_SIZE(clap_context_menu_target, 8),
      KIT_ALIGN(clap_context_menu_target, 4),
      KIT_OFFSET(clap_context_menu_target, kind, 0),
      KIT_OFFSET(clap_context_menu_target, id, 4),
      KIT_SIZE(clap_context_menu_entry, 16),
      KIT_OFFSET(clap_context_menu_entry, label, 0),
      KIT_OFFSET(clap_context_menu_entry, is_enabled, 8),
      KIT_OFFSET(clap_context_menu_entry, action_id, 12),
      KIT_SIZE(clap_context_menu_check_entry, 16),
      KIT_OFFSET(clap_context_menu_check_entry, label, 0),
      KIT_OFFSET(clap_context_menu_check_entry, is_enabled, 8),
      KIT_OFFSET(clap_context_menu_check_entry, is_checked, 9),
      KIT_OFFSET(clap_context_menu_check_entry, action_id, 12),
      KIT_SIZE(clap_context_menu_item_title, 16),
      KIT_OFFSET(clap_context_menu_item_title, title, 0),
      KIT_OFFSET(clap_context_menu_item_title, is_enabled, 8),
      KIT_SIZE(clap_context_menu_submenu, 16),
      KIT_OFFSET(clap_context_menu_submenu, label, 0),
      KIT_OFFSET(clap_context_menu_submenu, is_enabled, 8),
      KIT_SIZE(clap_audio_ports_config, 304),
      KIT_OFFSET(clap_audio_ports_config, input_port_count, 260),
      KIT_OFFSET(clap_audio_ports_config, has_main_input, 268),
      KIT_OFFSET(clap_audio_ports_config, main_input_channel_count, 272),
      KIT_OFFSET(clap_audio_ports_config, main_input_port_type, 280),
      KIT_OFFSET(clap_audio_ports_config, has_main_output, 288),
      KIT_OFFSET(clap_audio_ports_config, main_output_channel_count, 292),
      KIT_OFFSET(clap_audio_ports_config, main_output_port_type, 296),
      KIT_SIZE(clap_plugin_audio_ports_config, 24),
      KIT_SIZE(clap_plugin_audio_ports_config_info, 16),
      KIT_SIZE(clap_audio_port_configuration_request, 32),
      KIT_OFFSET(clap_audio_port_configuration_request, port_index, 4),
      KIT_OFFSET(clap_audio_port_configuration_request, channel_count, 8),
      KIT_OFFSET(clap_audio_port_configuration_request, port_type, 16),
      KIT_OFFSET(clap_audio_port_configuration_request, port_details, 24),
      KIT_SIZE(clap_plugin_configurable_audio_ports, 16),
      KIT_SIZE(clap_plugin_tail, 8),
      KIT_SIZE(clap_universal_plugin_id, 16),
      KIT_OFFSET(clap_universal_plugin_id, id, 8),
      KIT_SIZE(clap_preset_discovery_metadata_receiver, 88),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, on_error, 8),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, begin_preset, 16),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, add_plugin_id, 24),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, set_flags, 40),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, set_timestamps, 64),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, add_feature, 72),
      KIT_OFFSET(clap_preset_discovery_metadata_receiver, add_extra_info, 80),
      KIT_SIZE(clap_preset_discovery_filetype, 24),
      KIT_OFFSET(clap_preset_discovery_filetype, file_extension, 16),
      KIT_SIZE(clap_preset_discovery_location, 32),
      KIT_OFFSET(clap_preset_discovery_location, name, 8),
      KIT_OFFSET(clap_preset_discovery_location, kind, 16),
      KIT_OFFSET(clap_preset_discovery_location, location, 24),
      KIT_SIZE(clap_preset_discovery_soundpack, 64),
      KIT_OFFSET(clap_preset_discovery_soundpack, id, 8),
      KIT_OFFSET(clap_preset_discovery_soundpack, image_path, 48),
      KIT_OFFSET(clap_preset_discovery_soundpack, release_timestamp, 56),
      KIT_SIZE(clap_preset_discovery_provider_descriptor, 40),
      KIT_OFFSET(clap_preset_discovery_provider_descriptor, id, 16),
      KIT_OFFSET(clap_preset_discovery_provider_descriptor, vendor, 32),
      KIT_SIZE(clap_preset_discovery_provider, 48),
      KIT_OFFSET(clap_preset_discovery_provider, init, 16),
      KIT_OFFSET(clap_preset_discovery_provider, get_metadata, 32),
      KIT_OFFSET(clap_preset_discovery_provider, get_extension, 40),
      KIT_SIZE(clap_preset_discovery_indexer, 88),
      KIT_OFFSET(clap_preset_discovery_indexer, name, 16),
      KIT_OFFSET(clap_preset_discovery_indexer, indexer_data, 48),
      KIT_OFFSET(clap_preset_discovery_indexer, declare_filetype, 56),
      KIT_OFFSET(clap_preset_discovery_indexer, get_extension, 80),
      KIT_SIZE(clap_preset_discovery_factory, 24),
      KIT_OFFSET(clap_preset_discovery_factory, create, 16),
      KIT_SIZE(clap_plugin_preset_load, 8),
      KIT_SIZE(clap_host_preset_load, 16),
      KIT_OFFSET(clap_host_preset_load, loaded, 8),
      KIT_SIZE(clap_color, 4),
      KIT_OFFSET(clap_color, alpha, 0),
      KIT_OFFSET(clap_color, blue, 3),
  };
  for (const Layout& layout : layouts) {
    EXPECT_EQ(layout.measured, layout.expected) << layout.name;
  }

  // Signatures, which offsets cannot show.
  using Plugin = const clap_plugin_t*;
  using Host = const clap_host_t*;
  using Target = const clap_context_menu_target_t*;
  using Builder = const clap_context_menu_builder_t*;
  static_assert(
      std::is_same_v<decltype(clap_plugin_render::has_hard_realtime_requirement), bool (*)(Plugin)>);
  static_assert(std::is_same_v<decltype(clap_plugin_render::set), bool (*)(Plugin, clap_plugin_render_mode)>);
  static_assert(std::is_same_v<clap_plugin_render_mode, int32_t>);
  static_assert(std::is_same_v<decltype(clap_host_context_menu::populate), bool (*)(Host, Target, Builder)>);
  static_assert(std::is_same_v<decltype(clap_host_context_menu::perform), bool (*)(Host, Target, clap_id)>);
  static_assert(std::is_same_v<decltype(clap_host_context_menu::can_popup), bool (*)(Host)>);
  static_assert(std::is_same_v<decltype(clap_host_context_menu::popup),
                               bool (*)(Host, Target, int32_t, int32_t, int32_t)>);
  static_assert(
      std::is_same_v<decltype(clap_plugin_context_menu::populate), bool (*)(Plugin, Target, Builder)>);
  static_assert(
      std::is_same_v<decltype(clap_plugin_context_menu::perform), bool (*)(Plugin, Target, clap_id)>);
  static_assert(std::is_same_v<decltype(clap_context_menu_builder::add_item),
                               bool (*)(Builder, clap_context_menu_item_kind_t, const void*)>);
  static_assert(std::is_same_v<decltype(clap_context_menu_builder::supports),
                               bool (*)(Builder, clap_context_menu_item_kind_t)>);
  static_assert(std::is_same_v<clap_context_menu_item_kind_t, uint32_t>);
  using Receiver = const clap_preset_discovery_metadata_receiver_t*;
  using Provider = const clap_preset_discovery_provider_t*;
  using Indexer = const clap_preset_discovery_indexer_t*;
  static_assert(std::is_same_v<clap_timestamp, uint64_t>);
  static_assert(std::is_same_v<decltype(clap_preset_discovery_metadata_receiver::on_error),
                               void (*)(Receiver, int32_t, const char*)>);
  static_assert(std::is_same_v<decltype(clap_preset_discovery_metadata_receiver::set_timestamps),
                               void (*)(Receiver, clap_timestamp, clap_timestamp)>);
  static_assert(std::is_same_v<decltype(clap_preset_discovery_provider::get_metadata),
                               bool (*)(Provider, uint32_t, const char*, Receiver)>);
  static_assert(std::is_same_v<decltype(clap_preset_discovery_factory::create),
                               Provider (*)(const clap_preset_discovery_factory_t*, Indexer, const char*)>);
  static_assert(std::is_same_v<decltype(clap_plugin_preset_load::from_location),
                               bool (*)(Plugin, uint32_t, const char*, const char*)>);
  static_assert(std::is_same_v<decltype(clap_host_preset_load::on_error),
                               void (*)(Host, uint32_t, const char*, const char*, int32_t, const char*)>);
}

TEST(ClapAbi, ConstantsMissingFromTheCopyHaveTheirPublishedValues) {
  struct Number {
    const char* name;
    long long value, expected;
  };
  const Number numbers[] = {
      {"CLAP_VERSION_MAJOR", CLAP_VERSION_MAJOR, 1},
      {"CLAP_VERSION_MINOR", CLAP_VERSION_MINOR, 2},
      {"CLAP_VERSION_REVISION", CLAP_VERSION_REVISION, 6},
      {"CLAP_VERSION.minor", CLAP_VERSION.minor, 2},
      {"CLAP_VERSION.revision", CLAP_VERSION.revision, 6},
      {"CLAP_PARAM_IS_ENUM", CLAP_PARAM_IS_ENUM, 1 << 16},
      {"CLAP_RENDER_REALTIME", CLAP_RENDER_REALTIME, 0},
      {"CLAP_RENDER_OFFLINE", CLAP_RENDER_OFFLINE, 1},
      {"CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL", CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, 0},
      {"CLAP_CONTEXT_MENU_TARGET_KIND_PARAM", CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 1},
      {"CLAP_CONTEXT_MENU_ITEM_ENTRY", CLAP_CONTEXT_MENU_ITEM_ENTRY, 0},
      {"CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY", CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, 1},
      {"CLAP_CONTEXT_MENU_ITEM_SEPARATOR", CLAP_CONTEXT_MENU_ITEM_SEPARATOR, 2},
      {"CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU", CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, 3},
      {"CLAP_CONTEXT_MENU_ITEM_END_SUBMENU", CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, 4},
      {"CLAP_CONTEXT_MENU_ITEM_TITLE", CLAP_CONTEXT_MENU_ITEM_TITLE, 5},
      {"CLAP_PRESET_DISCOVERY_LOCATION_FILE", CLAP_PRESET_DISCOVERY_LOCATION_FILE, 0},
      {"CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN", CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, 1},
      {"CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT", CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, 1},
      {"CLAP_PRESET_DISCOVERY_IS_USER_CONTENT", CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, 2},
      {"CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT", CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT, 4},
      {"CLAP_PRESET_DISCOVERY_IS_FAVORITE", CLAP_PRESET_DISCOVERY_IS_FAVORITE, 8},
      {"CLAP_TIMESTAMP_UNKNOWN", static_cast<long long>(CLAP_TIMESTAMP_UNKNOWN), 0},
  };
  for (const Number& number : numbers) {
    EXPECT_EQ(number.value, number.expected) << number.name;
  }

  struct Text {
    const char *name, *value, *expected;
  };
  const Text texts[] = {
      {"CLAP_EXT_RENDER", CLAP_EXT_RENDER, "clap.render"},
      {"CLAP_EXT_CONTEXT_MENU", CLAP_EXT_CONTEXT_MENU, "clap.context-menu/1"},
      {"CLAP_EXT_CONTEXT_MENU_COMPAT", CLAP_EXT_CONTEXT_MENU_COMPAT, "clap.context-menu.draft/0"},
      {"CLAP_PRESET_DISCOVERY_FACTORY_ID", CLAP_PRESET_DISCOVERY_FACTORY_ID,
       "clap.preset-discovery-factory/2"},
      {"CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT", CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT,
       "clap.preset-discovery-factory/draft-2"},
      {"CLAP_EXT_PRESET_LOAD", CLAP_EXT_PRESET_LOAD, "clap.preset-load/2"},
      {"CLAP_EXT_PRESET_LOAD_COMPAT", CLAP_EXT_PRESET_LOAD_COMPAT, "clap.preset-load.draft/2"},
      {"CLAP_PLUGIN_FEATURE_NOTE_DETECTOR", CLAP_PLUGIN_FEATURE_NOTE_DETECTOR, "note-detector"},
      {"CLAP_PLUGIN_FEATURE_EXPANDER", CLAP_PLUGIN_FEATURE_EXPANDER, "expander"},
      {"CLAP_PLUGIN_FEATURE_GATE", CLAP_PLUGIN_FEATURE_GATE, "gate"},
  };
  for (const Text& text : texts) {
    EXPECT_STREQ(text.value, text.expected) << text.name;
  }
  EXPECT_TRUE(clap_version_is_compatible(CLAP_VERSION));
  EXPECT_FALSE(clap_version_is_compatible(clap_version_t{0, 9, 0}));
}

}  // namespace
}  // namespace kit::abitest
