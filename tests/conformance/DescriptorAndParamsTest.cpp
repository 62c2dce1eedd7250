// The descriptor, the factory and the parameters of the built Dunlo.clap as a validator
// reads them: consistent records, known features without duplicates, no host call before
// init, and value texts that read back to themselves for many values of every parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/state/DunloHost.h"

namespace kit {
namespace {

using test::DunloInstance;
using test::dunloModule;

// The standard feature words of CLAP's plugin-features.h.
const std::set<std::string> kKnownFeatures = {
    "instrument",    "audio-effect",  "note-effect",      "note-detector",
    "analyzer",      "synthesizer",   "sampler",          "drum",
    "drum-machine",  "filter",        "phaser",           "equalizer",
    "de-esser",      "phase-vocoder", "granular",         "frequency-shifter",
    "pitch-shifter", "distortion",    "transient-shaper", "compressor",
    "expander",      "gate",          "limiter",          "flanger",
    "chorus",        "delay",         "reverb",           "tremolo",
    "glitch",        "utility",       "pitch-correction", "restoration",
    "multi-effects", "mixing",        "mastering",        "mono",
    "stereo",        "surround",      "ambisonic"};
const std::set<std::string> kMainCategories = {"instrument", "audio-effect", "note-effect", "note-detector",
                                               "analyzer"};

TEST(ConformanceDescriptor, FactoryAndInstanceAgreeAndFeaturesAreKnownAndUnique) {
  const host::Module& module = dunloModule();
  const clap_plugin_entry& entry = module.entry();
  EXPECT_TRUE(clap_version_is_compatible(entry.clap_version));
  // Hosts may initialise a module more than once, and with its folder as the path.
  EXPECT_TRUE(entry.init(std::filesystem::path(KIT_DUNLO_CLAP).parent_path().string().c_str()));
  entry.deinit();

  const clap_plugin_factory* factory = module.factory();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->get_plugin_count(factory), 1u);
  const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
  for (const char* field :
       {d->id, d->name, d->vendor, d->url, d->manual_url, d->support_url, d->version, d->description})
    ASSERT_NE(field, nullptr);
  for (const char* field : {d->id, d->name, d->vendor, d->version}) EXPECT_GT(std::strlen(field), 0u);

  ASSERT_NE(d->features, nullptr);
  std::set<std::string> seen;
  size_t mainCategories = 0;
  for (const char* const* f = d->features; *f; ++f) {
    EXPECT_TRUE(kKnownFeatures.count(*f)) << *f;
    EXPECT_TRUE(seen.insert(*f).second) << "duplicate feature " << *f;
    mainCategories += kMainCategories.count(*f);
  }
  EXPECT_EQ(mainCategories, 1u);

  // The instance carries the same descriptor, and calls the host not before init.
  host::Host host;
  const clap_plugin* plugin = factory->create_plugin(factory, host.clapHost(), d->id);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(host.calls().size(), 0u) << "no host call between create_plugin and init";
  ASSERT_NE(plugin->desc, nullptr);
  EXPECT_STREQ(plugin->desc->id, d->id);
  EXPECT_STREQ(plugin->desc->name, d->name);
  EXPECT_STREQ(plugin->desc->version, d->version);
  EXPECT_TRUE(plugin->init(plugin));
  for (const char* id : {"", "clap.params ", "CLAP.PARAMS", "clap.state.draft/0", "clap.gui/2"})
    EXPECT_EQ(plugin->get_extension(plugin, id), nullptr) << id;
  EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
  plugin->destroy(plugin);
}

// Values a host may pass: the ends, the default, random values, values a hair inside
// the ends and outside the range.
std::vector<double> probeValues(const clap_param_info& info, std::mt19937& random) {
  const double lo = info.min_value, hi = info.max_value, span = hi - lo;
  std::vector<double> values = {lo,
                                hi,
                                info.default_value,
                                lo + span * 1e-9,
                                hi - span * 1e-9,
                                std::nextafter(lo, hi),
                                std::nextafter(hi, lo),
                                lo - 1,
                                hi + 1,
                                -1e300,
                                1e300,
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::infinity(),
                                -0.0,
                                0.0};
  std::uniform_real_distribution<double> inside(lo, hi);
  for (int i = 0; i < 300; ++i) values.push_back(inside(random));
  for (int i = 0; i < 50; ++i) values.push_back(lo + span * std::pow(10.0, -(random() % 12)));
  return values;
}

bool printableAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// value -> text -> value -> text gives the same text, and the value read back is finite
// and inside the range; what the host shows is what it stores.
TEST(ConformanceParams, EveryValueTextReadsBackToItself) {
  DunloInstance dunlo;
  std::mt19937 random(4242);
  for (uint32_t index = 0; index < dunlo->paramCount(); ++index) {
    const auto info = dunlo->paramInfo(index);
    ASSERT_TRUE(info);
    EXPECT_TRUE(std::isfinite(info->min_value) && std::isfinite(info->max_value));
    EXPECT_LE(info->min_value, info->default_value);
    EXPECT_LE(info->default_value, info->max_value);
    for (const double value : probeValues(*info, random)) {
      const auto text = dunlo->valueText(info->id, value);
      ASSERT_TRUE(text) << info->name << " " << value;
      EXPECT_TRUE(printableAscii(*text) && !text->empty() && text->size() <= 31) << '"' << *text << '"';
      const auto parsed = dunlo->textValue(info->id, *text);
      ASSERT_TRUE(parsed) << info->name << " '" << *text << "'";
      EXPECT_TRUE(std::isfinite(*parsed));
      EXPECT_GE(*parsed, info->min_value);
      EXPECT_LE(*parsed, info->max_value);
      if (info->flags & CLAP_PARAM_IS_STEPPED) {
        EXPECT_EQ(*parsed, std::round(*parsed));
      }
      EXPECT_EQ(dunlo->valueText(info->id, *parsed), text)
          << info->name << ": " << value << " -> '" << *text << "' -> " << *parsed;
    }
    EXPECT_FALSE(dunlo->valueText(info->id, std::nan("")));
  }
}

// Short buffers get a terminated prefix and nothing past their end; texts that are not
// values are refused, and whatever is accepted is a value in range.
TEST(ConformanceParams, ShortBuffersAndForeignTexts) {
  DunloInstance dunlo;
  const clap_plugin_params* params = dunlo->params();
  for (uint32_t index = 0; index < dunlo->paramCount(); ++index) {
    const auto info = dunlo->paramInfo(index);
    const std::string full = dunlo->valueText(info->id, info->default_value).value();
    for (uint32_t size = 1; size <= full.size() + 2; ++size) {
      std::string buffer(size + 8, '#');
      ASSERT_TRUE(params->value_to_text(dunlo->plugin(), info->id, info->default_value, buffer.data(), size));
      const size_t length = std::strlen(buffer.c_str());
      EXPECT_EQ(buffer.substr(0, length), full.substr(0, length));
      EXPECT_LT(length, size);
      EXPECT_EQ(buffer.substr(size), std::string(8, '#')) << "written past the buffer";
    }
    for (const char* text : {"", " ", "-", ".", "abc", "nan", "-nan", "0x10", "1e999", "-1e999", "inf", "--5",
                             "5..5", "\xff\xfe", "1e-400", "99999999999999999999"}) {
      const auto value = dunlo->textValue(info->id, text);
      if (value) {
        EXPECT_TRUE(std::isfinite(*value)) << text;
        EXPECT_GE(*value, info->min_value) << text;
        EXPECT_LE(*value, info->max_value) << text;
      }
    }
    EXPECT_EQ(dunlo->paramValue(info->id), info->default_value) << "text_to_value applies nothing";
  }
}

}  // namespace
}  // namespace kit
