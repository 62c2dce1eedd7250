// Preset discovery and loading of the built Dunlo.clap, with the test host as indexer,
// metadata receiver and preset-load host: the declarations, the factory list, user files,
// and from_location against what loading the same preset gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "product/FactoryPresets.h"
#include "tests/state/DunloHost.h"
#include "tests/state/TempFolder.h"
#include "tools/host/PresetIndex.h"

namespace kit::test {
namespace {

const clap_preset_discovery_factory* discoveryFactory(const char* id = CLAP_PRESET_DISCOVERY_FACTORY_ID) {
  return static_cast<const clap_preset_discovery_factory*>(dunloModule().entry().get_factory(id));
}

std::string pluginId() { return dunloModule().descriptor(0)->id; }

// A provider made through the factory, destroyed with the object.
struct ProviderSession {
  // The provider is given this indexer when it is created and may call it until it is destroyed.
  // The destructor body runs before the members go, so the indexer outlives the provider.
  host::PresetIndexer indexer;
  const clap_preset_discovery_provider* provider = nullptr;

  // Creates the provider but does not initialise it. Each test calls init itself, because the
  // preset folder may have to exist by then.
  ProviderSession() {
    const auto* factory = discoveryFactory();
    provider = factory->create(factory, indexer.indexer(), factory->get_descriptor(factory, 0)->id);
  }
  ~ProviderSession() {
    if (provider) provider->destroy(provider);
  }
  // Returns the provider's own result; the presets and errors it reports are collected in the
  // receiver. The location is null for presets inside the plug-in.
  bool metadata(uint32_t kind, const char* location, host::PresetReceiver& receiver) const {
    return provider->get_metadata(provider, kind, location, receiver.receiver());
  }
};

// "KIT_PRESETS" pointing into a fresh folder for one test; the preset folder inside it is
// the root joined with the plug-in id.
class DiscoveryTest : public ::testing::Test {
protected:
  // The variable has to be set before a test makes a provider or an instance, because the folder
  // they use depends on it.
  void SetUp() override { setenv("KIT_PRESETS", root.path().c_str(), 1); }
  void TearDown() override { unsetenv("KIT_PRESETS"); }
  std::filesystem::path folder() const { return root.path() / pluginId(); }
  // Writes a user preset and returns its full path, the form in which a host names it. Nothing
  // creates the folder beforehand, so writeFile is relied on for that.
  std::string preset(const std::string& stem, std::string_view text) const {
    writeFile(folder() / (stem + ".txt"), text);
    return (folder() / (stem + ".txt")).string();
  }

  TempFolder root;
};

TEST_F(DiscoveryTest, BothIdsGiveOneProviderAndOnlyItsIdCreatesIt) {
  const auto* factory = discoveryFactory();
  ASSERT_NE(factory, nullptr);
  // The compatibility id has to give the very same factory object, so a host may ask for either
  // one.
  EXPECT_EQ(discoveryFactory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), factory);
  EXPECT_EQ(factory->count(factory), 1u);
  // There is one descriptor, so index 1 is just past the end and must give null.
  EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
  const auto* desc = factory->get_descriptor(factory, 0);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(std::string(desc->id), pluginId() + ".presets");
  EXPECT_EQ(desc->clap_version.major, 1u);

  host::PresetIndexer indexer;
  EXPECT_EQ(factory->create(factory, indexer.indexer(), "com.example.other"), nullptr);
  EXPECT_EQ(factory->create(factory, indexer.indexer(), nullptr), nullptr);
  EXPECT_EQ(factory->create(factory, nullptr, desc->id), nullptr);
  EXPECT_TRUE(indexer.locations.empty());  // nothing declared before init
}

TEST_F(DiscoveryTest, InitDeclaresTheFileTypeTheFactoryContentAndAnExistingUserFolder) {
  {
    // The inner scope destroys this provider before the folder is created; the second half then
    // starts with a new one.
    ProviderSession session;
    ASSERT_TRUE(session.provider->init(session.provider));
    ASSERT_EQ(session.indexer.fileTypes.size(), 1u);
    EXPECT_EQ(session.indexer.fileTypes[0].extension, "txt");
    ASSERT_EQ(session.indexer.locations.size(), 1u);  // no folder yet: nothing to crawl
    EXPECT_EQ(session.indexer.locations[0].kind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN));
    EXPECT_EQ(session.indexer.locations[0].flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT));
    // The test host records a null pointer as this text. Presets inside the plug-in have no path
    // to give.
    EXPECT_EQ(session.indexer.locations[0].location, "<null>");
  }
  std::filesystem::create_directories(folder());
  ProviderSession session;
  // Whether the folder exists is checked at init, so only a provider initialised after its
  // creation declares it as a second location.
  ASSERT_TRUE(session.provider->init(session.provider));
  ASSERT_EQ(session.indexer.locations.size(), 2u);
  EXPECT_EQ(session.indexer.locations[1].kind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
  EXPECT_EQ(session.indexer.locations[1].flags, uint32_t(CLAP_PRESET_DISCOVERY_IS_USER_CONTENT));
  EXPECT_EQ(session.indexer.locations[1].location, folder().string());
}

TEST_F(DiscoveryTest, FactoryPresetsAreListedInOrderWithKeyIdCategoryAndStar) {
  const auto factory = qor::dunloFactoryPresets();
  // The number has to be changed together with the factory list.
  ASSERT_EQ(factory.size(), 15u);
  // A star is stored as the preset's name on a line of its own, for factory and user presets
  // alike. The third preset is starred here, which is the i == 2 case below.
  writeFile(folder() / "favourites.list", std::string(factory[2].name) + "\n");
  ProviderSession session;
  ASSERT_TRUE(session.provider->init(session.provider));
  host::PresetReceiver receiver;
  ASSERT_TRUE(session.metadata(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, receiver));
  ASSERT_EQ(receiver.presets.size(), factory.size());
  for (size_t i = 0; i < factory.size(); ++i) {
    const host::IndexedPreset& p = receiver.presets[i];
    EXPECT_EQ(p.name, factory[i].name);
    // The name doubles as the load key: from_location is given the same text to find a factory
    // preset.
    EXPECT_EQ(p.loadKey, factory[i].name);
    EXPECT_EQ(p.pluginIds, std::vector<std::string>{"clap:" + pluginId()});
    uint32_t flags = CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT;
    if (i == 2) flags |= CLAP_PRESET_DISCOVERY_IS_FAVORITE;
    EXPECT_EQ(p.flags, flags) << p.name;
    EXPECT_EQ(p.features, std::vector<std::string>{std::string(factory[i].category)});
  }
  EXPECT_EQ(receiver.strayCalls, 0u);

  host::PresetReceiver stopping;  // a receiver that wants three is given three
  stopping.stopAfter = 3;
  // Stopping early at the receiver's wish is a success, so the call returns true although the list
  // was not finished.
  EXPECT_TRUE(session.metadata(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, stopping));
  EXPECT_EQ(stopping.presets.size(), 3u);
  EXPECT_EQ(stopping.strayCalls, 0u);
}

TEST_F(DiscoveryTest, UserFilesAreOnePresetEachOrAnError) {
  const std::string warm = preset("Warm", "kit-state 1\namount=40\n");
  const std::string accented = preset("B\xC3\xA4sse \xE4\xBD\x8E", "kit-state 1\n");
  writeFile(folder() / "favourites.list", "Warm\n");
  const auto before = std::chrono::system_clock::now();
  // The file clock may count from another epoch than the system clock. Stamping the file with the
  // current time and comparing with "before" shows that the reported time was converted to Unix
  // seconds.
  std::filesystem::last_write_time(warm, std::filesystem::file_time_type::clock::now());
  ProviderSession session;
  ASSERT_TRUE(session.provider->init(session.provider));

  struct Good {
    std::string path, name;
    uint32_t flags;
  };
  for (const Good& good :
       {Good{warm, "Warm", CLAP_PRESET_DISCOVERY_IS_USER_CONTENT | CLAP_PRESET_DISCOVERY_IS_FAVORITE},
        Good{accented, "B\xC3\xA4sse \xE4\xBD\x8E", CLAP_PRESET_DISCOVERY_IS_USER_CONTENT}}) {
    host::PresetReceiver receiver;
    ASSERT_TRUE(session.metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, good.path.c_str(), receiver))
        << good.name;
    ASSERT_EQ(receiver.presets.size(), 1u);
    const host::IndexedPreset& p = receiver.presets[0];
    EXPECT_EQ(p.name, good.name);
    EXPECT_EQ(p.loadKey, "<null>");  // a file holds one preset: no key
    EXPECT_EQ(p.flags, good.flags) << good.name;
    EXPECT_EQ(p.pluginIds, std::vector<std::string>{"clap:" + pluginId()});
    EXPECT_EQ(p.features, std::vector<std::string>{"User"});
    EXPECT_TRUE(p.timestampsSet);
    EXPECT_EQ(p.created, CLAP_TIMESTAMP_UNKNOWN);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
    // Five seconds leave room for the rounding to whole seconds and for a slow run; a wrong epoch
    // would be off by far more.
    EXPECT_NEAR(static_cast<double>(p.modified), static_cast<double>(seconds), 5.0) << good.name;
    EXPECT_TRUE(receiver.errors.empty());
  }

  std::string oversized = "kit-state 1\n";
  // One byte over 16 MiB. The text starts with a valid header, so nothing but its size can make it
  // fail.
  oversized.resize((std::size_t{16} << 20) + 1, '#');
  const std::string bad[] = {
      preset("Bare", "amount=40\n"),  // no header
      preset("Huge", oversized),
      (folder() / "Gone.txt").string(),
      preset("Wrong", "kit-state 1\n") + ".bak",
  };
  // The last path is "Wrong.txt.bak". The preset() call in the list only wrote "Wrong.txt", so the
  // file itself is made here, with valid text, which leaves its extension as the reason for the
  // error.
  writeFile(bad[3], "kit-state 1\n");
  for (const std::string& path : bad) {
    host::PresetReceiver receiver;
    EXPECT_FALSE(session.metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str(), receiver)) << path;
    EXPECT_TRUE(receiver.presets.empty()) << path;
    ASSERT_EQ(receiver.errors.size(), 1u) << path;
    // The message has to contain the path, so that a host which scans many files can say which one
    // failed.
    EXPECT_NE(receiver.errors[0].message.find(path), std::string::npos) << receiver.errors[0].message;
  }
  host::PresetReceiver receiver;
  // 7 is neither of the two location kinds. Such a request reports one error and does not fall
  // back to the factory list.
  EXPECT_FALSE(session.metadata(7, nullptr, receiver));
  EXPECT_EQ(receiver.errors.size(), 1u);
}

// from_location loads what the discovery listed, as the editor's loads do, and tells the
// host; a failure changes nothing and is reported.
TEST_F(DiscoveryTest, FromLocationLoadsListedPresetsAndReportsToTheHost) {
  const auto factory = qor::dunloFactoryPresets();
  // A user file named like a factory preset is still loaded by its path.
  const std::string twin = preset(std::string(factory[0].name), "kit-state 1\namount=3\n");
  // Besides being loaded by its path, "Own" is asked for as a factory key further down. That has
  // to fail, because a key is looked up among the factory presets only.
  const std::string own = preset("Own", "kit-state 1\namount=17\nmix=55\n");

  DunloInstance running;  // another instance open meanwhile is left alone
  const std::string runningState = running.save();

  struct Case {
    uint32_t kind;
    std::string location;  // "" for null
    std::string key;
    bool loads;
    std::string presetName;
    std::string expectedText;  // what loading the preset amounts to
  };
  const Case cases[] = {
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "", std::string(factory[4].name), true,
       std::string(factory[4].name), std::string(factory[4].stateText)},
      {CLAP_PRESET_DISCOVERY_LOCATION_FILE, twin, "", true, std::string(factory[0].name),
       "kit-state 1\namount=3\n"},
      {CLAP_PRESET_DISCOVERY_LOCATION_FILE, own, "", true, "Own", "kit-state 1\namount=17\nmix=55\n"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "", "Own", false, "", ""},  // not a factory preset
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "", "", false, "", ""},
      {CLAP_PRESET_DISCOVERY_LOCATION_FILE, (folder() / "Gone.txt").string(), "", false, "", ""},
      {9, own, "", false, "", ""},
  };
  for (const Case& c : cases) {
    DunloInstance instance;
    // Both instances start fresh, so parameters that the preset does not name are equal in them
    // too and all of them can be compared.
    DunloInstance expected;  // the same preset text loaded as a state
    if (c.loads) {
      ASSERT_TRUE(expected.load(c.expectedText));
    }
    // Taken ahead of the load, so that a failed one can be checked against the complete saved
    // text.
    const std::string before = instance.save();
    const auto* ext = instance->extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(instance->extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD_COMPAT), ext);
    instance.host.clearCalls();
    // An empty string in the table stands for a null pointer, which is what a host passes for a
    // location or key it does not have.
    const char* location = c.location.empty() ? nullptr : c.location.c_str();
    const char* key = c.key.empty() ? nullptr : c.key.c_str();
    EXPECT_EQ(ext->from_location(instance->plugin(), c.kind, location, key), c.loads) << c.key << c.location;

    // Exactly one report per call, for a success as well as for a failure.
    ASSERT_EQ(instance.host.presetLoadReports.size(), 1u);
    const host::PresetLoadReport& report = instance.host.presetLoadReports[0];
    EXPECT_EQ(report.loaded, c.loads);
    EXPECT_EQ(report.kind, c.kind);
    EXPECT_EQ(report.location, location ? c.location : "<null>");
    if (c.loads) {
      // However many values the preset changes, the host is asked to read them again once.
      EXPECT_EQ(instance.valueRescans(), 1u);
      for (uint32_t i = 0; i < instance->paramCount(); ++i) {
        const clap_id id = instance->paramInfo(i)->id;
        EXPECT_EQ(instance->paramValue(id), expected->paramValue(id)) << c.presetName << " param " << id;
      }
      // The line feed belongs to the search text, so a longer name that merely starts with the
      // expected one does not match.
      EXPECT_NE(instance.save().find("kit.preset=" + c.presetName + "\n"), std::string::npos)
          << instance.save();
    } else {
      EXPECT_FALSE(report.message.empty());
      EXPECT_EQ(instance.save(), before);
      EXPECT_EQ(instance.valueRescans(), 0u);
    }
  }
  // Checked after all the cases, so a load into any of the other instances that leaked into shared
  // state would show here.
  EXPECT_EQ(running.save(), runningState);
}

}  // namespace
}  // namespace kit::test
