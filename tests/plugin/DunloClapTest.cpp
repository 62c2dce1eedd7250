// The built Dunlo.clap as a host sees it, loaded by path through clap_entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tools/host/AudioBuffers.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace {

using namespace kit::host;

const std::string dunloPath = KIT_DUNLO_CLAP;

struct DunloClap : ::testing::Test {
  Host host;
  std::unique_ptr<Module> module;
  std::unique_ptr<PluginInstance> dunlo;

  void SetUp() override {
    std::string error;
    module = Module::load(dunloPath, error);
    ASSERT_NE(module, nullptr) << error;
    dunlo = PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_NE(dunlo, nullptr) << error;
  }
};

TEST(DunloModule, EntryAndFactory) {
  std::string error;
  auto module = Module::load(dunloPath, error, "/some/folder");  // some hosts pass a folder
  ASSERT_NE(module, nullptr) << error;
  const clap_plugin_entry& entry = module->entry();
  EXPECT_EQ(entry.clap_version.major, 1u);
  EXPECT_EQ(entry.clap_version.minor, 2u);
  EXPECT_EQ(entry.clap_version.revision, 6u);
  EXPECT_EQ(entry.get_factory("clap.plugin-factory.x"), nullptr);
  EXPECT_EQ(entry.get_factory(nullptr), nullptr);
  const auto* factory = module->factory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->name, "Dunlo");
  EXPECT_STREQ(d->vendor, "Oskel");
  EXPECT_STREQ(d->version, "1.0.0");
  EXPECT_STREQ(d->description, "Makes bass audible on small speakers");
  EXPECT_STREQ(d->manual_url, "");
  EXPECT_STREQ(d->support_url, "");
  const std::string id = d->id;
  EXPECT_EQ(id.substr(id.size() - 6), ".dunlo");
  ASSERT_NE(d->features, nullptr);
  EXPECT_STREQ(d->features[0], "audio-effect");
  EXPECT_STREQ(d->features[1], "distortion");
  EXPECT_STREQ(d->features[2], "stereo");
  EXPECT_EQ(d->features[3], nullptr);

  Host host;
  EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), "audio.oskel.dunl"), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), (id + "x").c_str()), nullptr);
  EXPECT_EQ(factory->create_plugin(factory, host.clapHost(), nullptr), nullptr);
  const clap_plugin* plugin = factory->create_plugin(factory, nullptr, id.c_str());  // no host
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(plugin->init(plugin));
  EXPECT_TRUE(plugin->activate(plugin, 44100, 1, 256));
  plugin->destroy(plugin);
}

// The nine parameters of the first release keep their ids; Output, Clip Guard, Match and
// Mono Bass are appended, then Reach.
TEST_F(DunloClap, TheParameters) {
  const char* names[] = {"Frequency",  "Amount",        "Character", "Sub",   "Tone",
                         "HQ",         "Small Speaker", "Mix",       "Delta", "Output",
                         "Clip Guard", "Match",         "Mono Bass", "Reach"};
  const double ranges[][3] = {{40, 200, 100}, {0, 100, 50}, {0, 100, 20},  {-60, 0, 0},  {-100, 100, 0},
                              {0, 1, 0},      {0, 1, 0},    {0, 100, 100}, {0, 1, 0},    {-24, 12, 0},
                              {0, 1, 0},      {0, 1, 0},    {0, 1, 0},     {0, 100, 100}};
  ASSERT_EQ(dunlo->paramCount(), 14u);
  for (uint32_t i = 0; i < 14; ++i) {
    const auto info = dunlo->paramInfo(i);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->id, i);
    EXPECT_STREQ(info->name, names[i]);
    const bool toggle = i == 5 || i == 6 || i == 8 || i == 10 || i == 11 || i == 12;
    // Automatable; the toggles stepped, the continuous ones modulatable.
    EXPECT_EQ(info->flags, toggle ? 0x21u : 0x420u) << names[i];
    EXPECT_EQ(info->min_value, ranges[i][0]);
    EXPECT_EQ(info->max_value, ranges[i][1]);
    EXPECT_EQ(info->default_value, ranges[i][2]);
    EXPECT_EQ(dunlo->paramValue(i), ranges[i][2]);
  }
  EXPECT_FALSE(dunlo->paramInfo(14));
}

TEST_F(DunloClap, ValueTextsAsTheHostReadsThem) {
  struct Case {
    uint32_t id;
    double value;
    const char* text;
  } cases[] = {{1, 50, "50 %"},      {0, 100, "100 Hz"},    {0, 200, "200 Hz"},  {3, -60, "-inf dB"},
               {3, -0.04, "0.0 dB"}, {3, -0.05, "-0.1 dB"}, {5, 1, "On"},        {8, 0, "Off"},
               {4, -0.3, "0 %"},     {9, -3, "-3.0 dB"},    {9, 12, "+12.0 dB"}, {10, 1, "On"},
               {12, 0, "Off"}};
  for (const Case& c : cases) EXPECT_EQ(dunlo->valueText(c.id, c.value).value_or("?"), c.text);
  EXPECT_FALSE(dunlo->valueText(0, std::nan("")));
  EXPECT_FALSE(dunlo->valueText(14, 1));
  EXPECT_EQ(dunlo->textValue(0, "1,5 kHz"), 40.0);  // reads 1, clamps to the minimum
  EXPECT_EQ(dunlo->textValue(0, "1.5 kHz"), 200.0);
  EXPECT_EQ(dunlo->textValue(3, "-inf"), -60.0);
  EXPECT_FALSE(dunlo->textValue(1, "nan"));
  EXPECT_FALSE(dunlo->textValue(5, "maybe"));
}

TEST_F(DunloClap, PortsLatencyAndRender) {
  ASSERT_EQ(dunlo->audioPortCount(true), 1u);
  ASSERT_EQ(dunlo->audioPortCount(false), 1u);
  for (bool input : {true, false}) {
    const auto port = dunlo->audioPort(0, input);
    ASSERT_TRUE(port);
    EXPECT_STREQ(port->name, input ? "Input" : "Output");
    EXPECT_EQ(port->flags, uint32_t(CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS));
    EXPECT_EQ(port->channel_count, 2u);
    EXPECT_STREQ(port->port_type, "stereo");
    EXPECT_EQ(port->in_place_pair, 0u);
    EXPECT_FALSE(dunlo->audioPort(1, input));
  }
  EXPECT_EQ(dunlo->notePortCount(true), 0u);
  EXPECT_EQ(dunlo->notePorts(), nullptr);
#ifdef KIT_EDITOR
  EXPECT_NE(dunlo->gui(), nullptr);
  EXPECT_NE(dunlo->timerSupport(), nullptr);
#else
  EXPECT_EQ(dunlo->gui(), nullptr);
  EXPECT_EQ(dunlo->timerSupport(), nullptr);
#endif
  ASSERT_NE(dunlo->render(), nullptr);
  EXPECT_FALSE(dunlo->render()->set(dunlo->plugin(), 7));
}

// "hq" on: the live latency is 36 at once; the host learns it through one restart. In HQ
// Clip Guard adds its true-peak stage's 25: switching it there restarts too, and
// switching it without HQ changes nothing.
TEST_F(DunloClap, LatencyChangesReachTheHostThroughARestart) {
  constexpr clap_id hq = 5, clipGuard = 10;
  using Values = std::vector<std::pair<clap_id, double>>;
  const struct {
    const char* name;
    Values before, change;
    uint32_t from, to;
  } cases[] = {
      {"hq on", {}, {{hq, 1.0}}, 0, 36},
      {"hq and clip guard on", {}, {{hq, 1.0}, {clipGuard, 1.0}}, 0, 61},
      {"clip guard on in hq", {{hq, 1.0}}, {{clipGuard, 1.0}}, 36, 61},
      {"clip guard off in hq", {{hq, 1.0}, {clipGuard, 1.0}}, {{clipGuard, 0.0}}, 61, 36},
      {"hq off with clip guard on", {{hq, 1.0}, {clipGuard, 1.0}}, {{hq, 0.0}}, 61, 0},
      {"clip guard on without hq", {}, {{clipGuard, 1.0}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    dunlo = PluginInstance::create(*module, host.clapHost(), error);
    ASSERT_NE(dunlo, nullptr) << error;
    AudioBuffers buffers = AudioBuffers::stereo(64, true);
    OutputEvents out;
    // Sends the values in one block and processes another.
    const auto send = [&](const Values& values) {
      InputEvents in;
      for (const auto& [id, value] : values) in.paramValue(0, id, value);
      dunlo->process(buffers, 64, in, out);
      in.clear();
      dunlo->process(buffers, 64, in, out);
    };
    const auto restart = [&] {
      dunlo->stopProcessing();
      dunlo->deactivate();
      ASSERT_TRUE(dunlo->activate(48000));
      ASSERT_TRUE(dunlo->startProcessing());
    };
    ASSERT_TRUE(dunlo->activate(48000));
    ASSERT_TRUE(dunlo->startProcessing());
    send(c.before);
    restart();
    EXPECT_EQ(dunlo->latencySamples(), c.from);
    const size_t restarts = host.count("host.request_restart");
    send(c.change);
    EXPECT_EQ(host.count("host.request_restart") - restarts, c.from != c.to ? 1u : 0u);
    EXPECT_EQ(dunlo->latencySamples(), c.from);  // until the restart
    const size_t told = host.count("latency.changed");
    restart();
    EXPECT_EQ(dunlo->latencySamples(), c.to);
    EXPECT_EQ(host.count("latency.changed") - told, 1u);  // once per activation
    dunlo->stopProcessing();
    dunlo->deactivate();
  }
}

// Block sizes from 1 to 16384 and rates from 1 kHz to 768 kHz with random parameter
// events: the output is always finite and never subnormal.
TEST_F(DunloClap, RandomBlocksRatesAndEventsGiveCleanOutput) {
  std::minstd_rand random(11);
  AudioBuffers buffers = AudioBuffers::stereo(16384);
  InputEvents in;
  OutputEvents out;
  for (double rate : {1000.0, 44100.0, 96000.0, 768000.0}) {
    ASSERT_TRUE(dunlo->activate(rate, 1, 16384));
    ASSERT_TRUE(dunlo->startProcessing());
    for (uint32_t frames : {1u, 7u, 64u, 511u, 4096u, 16384u}) {
      buffers.fillInputs([&](uint32_t c, uint32_t i) { return float(std::sin(0.01 * i + c)) * 0.5f; });
      in.clear();
      for (int e = 0; e < 16; ++e) {
        const uint32_t id = random() % 9;
        const auto info = dunlo->paramInfo(id);
        const double n = (random() % 1001) / 1000.0;
        in.paramValue(random() % frames, id, info->min_value + n * (info->max_value - info->min_value));
      }
      dunlo->process(buffers, frames, in, out);
      for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < frames; ++i) {
          const float s = buffers.output(0, c)[i];
          ASSERT_TRUE(std::isfinite(s) && std::fpclassify(s) != FP_SUBNORMAL) << rate << " " << frames;
        }
    }
    dunlo->stopProcessing();
    dunlo->deactivate();
  }
}

}  // namespace
