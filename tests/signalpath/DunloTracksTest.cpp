// The tracks Dunlo is put on, in the built Dunlo.clap: mono and mono-to-stereo layouts,
// 64-bit buffers, and sleeping on silence past the reported tail.
#include <clap/clap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "product/Dunlo.h"
#include "tests/dsp/EngineHarness.h"
#include "tools/host/Events.h"
#include "tools/host/Host.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

using kit::host::InputEvents;
using kit::host::OutputEvents;

namespace {

constexpr uint32_t kBlock = 512;

// Channels of one port, float or double, owned by the test.
template <typename T>
struct Port {
  std::vector<std::vector<T>> channels;
  std::vector<T*> pointers;
  explicit Port(uint32_t count) : channels(count, std::vector<T>(kBlock)), pointers(count) {
    for (uint32_t c = 0; c < count; ++c) pointers[c] = channels[c].data();
  }
  clap_audio_buffer record() {
    clap_audio_buffer b{};
    if constexpr (std::is_same_v<T, float>)
      b.data32 = pointers.data();
    else
      b.data64 = pointers.data();
    b.channel_count = static_cast<uint32_t>(pointers.size());
    return b;
  }
};

struct Instance {
  kit::host::Host host;
  std::unique_ptr<kit::host::Module> module;
  std::unique_ptr<kit::host::PluginInstance> plugin;
  clap_process_status lastStatus = CLAP_PROCESS_CONTINUE;
  uint64_t lastConstantMask = 0;

  Instance() {
    std::string error;
    module = kit::host::Module::load(KIT_DUNLO_CLAP, error);
    if (!module) throw std::runtime_error(error);
    plugin = kit::host::PluginInstance::create(*module, host.clapHost(), error);
    if (!plugin) throw std::runtime_error(error);
  }
  bool start(double rate = 48000.0) { return plugin->activate(rate, 1, kBlock) && plugin->startProcessing(); }
  void set(clap_id id, double v) {
    InputEvents in;
    in.paramValue(0, id, v);
    OutputEvents out;
    plugin->flush(in, out);
  }

  // Processes `input` (channels of whole-signal samples) with ports of T, inChannels in and
  // outChannels out; returns the output channels as float.
  template <typename T>
  std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, uint32_t outChannels) {
    const auto inChannels = static_cast<uint32_t>(input.size());
    const size_t frames = input[0].size();
    std::vector<std::vector<float>> result(outChannels, std::vector<float>(frames));
    Port<T> in(inChannels), out(outChannels);
    for (size_t start = 0; start < frames; start += kBlock) {
      const auto n = static_cast<uint32_t>(std::min<size_t>(kBlock, frames - start));
      for (uint32_t c = 0; c < inChannels; ++c)
        for (uint32_t i = 0; i < n; ++i) in.channels[c][i] = static_cast<T>(input[c][start + i]);
      clap_audio_buffer inRecord = in.record(), outRecord = out.record();
      outRecord.constant_mask = ~uint64_t(0);  // stale on purpose
      InputEvents events;
      OutputEvents sent;
      clap_process process{};
      process.steady_time = -1;
      process.frames_count = n;
      process.audio_inputs = &inRecord;
      process.audio_outputs = &outRecord;
      process.audio_inputs_count = 1;
      process.audio_outputs_count = 1;
      process.in_events = events.list();
      process.out_events = sent.list();
      lastStatus = plugin->process(process);
      lastConstantMask = outRecord.constant_mask;
      for (uint32_t c = 0; c < outChannels; ++c)
        for (uint32_t i = 0; i < n; ++i) result[c][start + i] = static_cast<float>(out.channels[c][i]);
    }
    return result;
  }
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

const clap_plugin_audio_ports_config* portsConfig(const Instance& i) {
  return i.plugin->extension<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
}

}  // namespace

// Each layout, chosen while inactive, is what the ports report, survives re-activation,
// and sounds as the stereo path does with both channels equal; 64-bit buffers give the
// float path's bits.
TEST(DunloTracks, EveryLayoutAndSampleSizeSoundsAsStereoWithEqualChannels) {
  const dsptest::Stereo bass = dsptest::bassRich(48000.0, 8 * kBlock);
  const std::vector<std::vector<float>> mono = {bass.left};

  Instance reference;
  reference.set(qor::amount, 100.0);
  ASSERT_TRUE(reference.start());
  const auto expected = reference.run<float>({bass.left, bass.left}, 2);
  ASSERT_TRUE(sameBits(expected[0], expected[1]));

  struct Case {
    const char* name;
    clap_id config;
    uint32_t in, out;
    bool doubles;
  } cases[] = {
      {"stereo", 0, 2, 2, false},         {"mono", 1, 1, 1, false},
      {"mono to stereo", 2, 1, 2, false}, {"stereo 64-bit", 0, 2, 2, true},
      {"mono 64-bit", 1, 1, 1, true},     {"mono to stereo 64-bit", 2, 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance dunlo;
    dunlo.set(qor::amount, 100.0);
    const auto* config = portsConfig(dunlo);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->count(dunlo.plugin->plugin()), 3u);
    ASSERT_TRUE(config->select(dunlo.plugin->plugin(), c.config));
    ASSERT_TRUE(dunlo.start());
    dunlo.plugin->stopProcessing();
    dunlo.plugin->deactivate();  // the choice outlives an activation
    ASSERT_TRUE(dunlo.start());
    for (bool isInput : {true, false}) {
      const auto port = dunlo.plugin->audioPort(0, isInput);
      ASSERT_TRUE(port);
      EXPECT_EQ(port->channel_count, isInput ? c.in : c.out);
      EXPECT_STREQ(port->port_type, (isInput ? c.in : c.out) == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO);
      EXPECT_TRUE(port->flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS);
    }
    const auto input = c.in == 1 ? mono : std::vector<std::vector<float>>{bass.left, bass.left};
    const auto got = c.doubles ? dunlo.run<double>(input, c.out) : dunlo.run<float>(input, c.out);
    for (uint32_t ch = 0; ch < c.out; ++ch) EXPECT_TRUE(sameBits(got[ch], expected[0])) << "channel " << ch;
  }
}

TEST(DunloTracks, LayoutsChangeOnlyWhileInactiveAndOnlyToOnesOffered) {
  Instance dunlo;
  const clap_plugin* p = dunlo.plugin->plugin();
  const auto stereoState = dunlo.plugin->saveState();
  ASSERT_TRUE(stereoState);
  const auto* configurable =
      dunlo.plugin->extension<clap_plugin_configurable_audio_ports>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS);
  ASSERT_TRUE(configurable);
  using Request = clap_audio_port_configuration_request;
  const Request monoIn{true, 0, 1, CLAP_PORT_MONO, nullptr};
  const Request monoOut{false, 0, 1, CLAP_PORT_MONO, nullptr};
  const Request badType{true, 0, 2, CLAP_PORT_MONO, nullptr};
  const Request threeOut{false, 0, 3, nullptr, nullptr};
  const Request sidePort{true, 1, 1, CLAP_PORT_MONO, nullptr};

  // Stereo out with mono in is offered; so is mono both ways; a refused set changes nothing.
  const Request monoToStereo[] = {monoIn};
  EXPECT_TRUE(configurable->can_apply_configuration(p, monoToStereo, 1));
  const Request refused[] = {monoIn, threeOut};
  EXPECT_FALSE(configurable->apply_configuration(p, refused, 2));
  EXPECT_EQ(dunlo.plugin->audioPort(0, true)->channel_count, 2u);
  for (const Request& r : {badType, sidePort}) EXPECT_FALSE(configurable->can_apply_configuration(p, &r, 1));
  const Request monoBoth[] = {monoIn, monoOut};
  ASSERT_TRUE(configurable->apply_configuration(p, monoBoth, 2));
  EXPECT_EQ(dunlo.plugin->audioPort(0, true)->channel_count, 1u);
  EXPECT_EQ(dunlo.plugin->audioPort(0, false)->channel_count, 1u);
  const auto* info =
      dunlo.plugin->extension<clap_plugin_audio_ports_config_info>(CLAP_EXT_AUDIO_PORTS_CONFIG_INFO);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->current_config(p), 1u);

  // The state does not carry the layout.
  const auto saved = dunlo.plugin->saveState();
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, *stereoState);

  ASSERT_TRUE(dunlo.start());
  EXPECT_FALSE(portsConfig(dunlo)->select(p, 0));
  EXPECT_FALSE(configurable->apply_configuration(p, monoToStereo, 1));
  EXPECT_EQ(info->current_config(p), 1u);
}

// Loud low notes, then silence: the output reaches exact zeros within the reported tail,
// the instance then sleeps with constant outputs, and the first sound after it plays as
// from a fresh instance (also with Clip Guard's true-peak stage in HQ, at +12 dB).
TEST(DunloTracks, SilencePastTheTailSleepsAndSoundWakesItCleanly) {
  struct Case {
    double rate, frequency, hq, character, clipGuard = 0.0, output = 0.0;
  } cases[] = {{48000.0, 40.0, 0.0, 0.0},
               {48000.0, 40.0, 1.0, 100.0},
               {44100.0, 200.0, 1.0, 0.0},
               {96000.0, 40.0, 0.0, 100.0},
               {48000.0, 40.0, 1.0, 100.0, 1.0, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, Frequency " << c.frequency << ", HQ " << c.hq
                                    << ", Clip Guard " << c.clipGuard);
    Instance dunlo;
    for (auto [id, v] : {std::pair{qor::frequency, c.frequency},
                         {qor::hq, c.hq},
                         {qor::character, c.character},
                         {qor::clipGuard, c.clipGuard},
                         {qor::output, c.output},
                         {qor::amount, 100.0}})
      dunlo.set(id, v);
    ASSERT_TRUE(dunlo.start(c.rate));
    const auto* tail = dunlo.plugin->extension<clap_plugin_tail>(CLAP_EXT_TAIL);
    ASSERT_TRUE(tail);
    const uint32_t tailFrames = tail->get(dunlo.plugin->plugin());
    EXPECT_LT(tailFrames, static_cast<uint32_t>(3.0 * c.rate));

    std::vector<float> loud(static_cast<size_t>(c.rate / 2));
    for (size_t i = 0; i < loud.size(); ++i)
      loud[i] =
          static_cast<float>(0.9 * std::sin(2.0 * std::numbers::pi * 41.0 * static_cast<double>(i) / c.rate));
    dunlo.run<float>({loud, loud}, 2);
    EXPECT_EQ(dunlo.lastStatus, CLAP_PROCESS_CONTINUE);

    // Silence, one block at a time, until the instance sleeps.
    const std::vector<float> quiet(kBlock, 0.0f);
    uint64_t silentFrames = 0, lastNonZero = 0;
    while (dunlo.lastStatus != CLAP_PROCESS_SLEEP && silentFrames < 2 * tailFrames) {
      const auto out = dunlo.run<float>({quiet, quiet}, 2);
      for (uint32_t i = 0; i < kBlock; ++i)
        if (out[0][i] != 0.0f || out[1][i] != 0.0f) lastNonZero = silentFrames + i + 1;
      silentFrames += kBlock;
      if (dunlo.lastStatus != CLAP_PROCESS_SLEEP) {
        EXPECT_EQ(dunlo.lastStatus, CLAP_PROCESS_TAIL);
      }
    }
    ASSERT_EQ(dunlo.lastStatus, CLAP_PROCESS_SLEEP);
    EXPECT_LE(lastNonZero, tailFrames);
    EXPECT_LE(silentFrames, tailFrames + kBlock);
    EXPECT_EQ(dunlo.lastConstantMask, 3u);
    // Asleep: still zeros, constant, sleeping.
    const auto asleep = dunlo.run<float>({quiet, quiet}, 2);
    EXPECT_EQ(dunlo.lastStatus, CLAP_PROCESS_SLEEP);
    EXPECT_EQ(dunlo.lastConstantMask, 3u);
    EXPECT_TRUE(std::all_of(asleep[0].begin(), asleep[0].end(), [](float x) { return x == 0.0f; }));

    // Sound again: processing resumes at once, as a fresh instance would play it.
    Instance fresh;
    for (auto [id, v] : {std::pair{qor::frequency, c.frequency},
                         {qor::hq, c.hq},
                         {qor::character, c.character},
                         {qor::clipGuard, c.clipGuard},
                         {qor::output, c.output},
                         {qor::amount, 100.0}})
      fresh.set(id, v);
    ASSERT_TRUE(fresh.start(c.rate));
    const auto woken = dunlo.run<float>({loud, loud}, 2);
    EXPECT_EQ(dunlo.lastStatus, CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(dunlo.lastConstantMask, 0u);
    const auto first = fresh.run<float>({loud, loud}, 2);
    EXPECT_TRUE(sameBits(woken[0], first[0]) && sameBits(woken[1], first[1]));
  }
}
