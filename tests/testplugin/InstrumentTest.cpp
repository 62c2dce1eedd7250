// The instrument path: no input ports, an unpaired output, outputs cleared before
// the product renders, inputs that are the output channels, and no sidechain even
// though the plug-in answers hasSidechain true.
#include <gtest/gtest.h>

#include "tests/testplugin/TestPluginRig.h"

namespace kit::testplugin {
namespace {

using host::AudioBuffers;
using host::InputEvents;

TEST(Instrument, HasOnlyAnUnpairedStereoOutput) {
  TestPluginRig rig(instrumentId);
  ASSERT_TRUE(rig.ready());
  EXPECT_EQ(rig.plugin->audioPortCount(true), 0u);
  EXPECT_FALSE(rig.plugin->audioPort(0, true));
  EXPECT_EQ(rig.plugin->audioPortCount(false), 1u);
  const auto out = rig.plugin->audioPort(0, false);
  ASSERT_TRUE(out);
  EXPECT_STREQ(out->name, "Output");
  EXPECT_EQ(out->flags, uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
  EXPECT_EQ(out->channel_count, 2u);
  EXPECT_EQ(out->in_place_pair, CLAP_INVALID_ID);
}

TEST(Instrument, RendersIntoClearedOutputsThatAreAlsoItsInputs) {
  struct Case {
    const char* name;
    int inputPorts;  // input ports the host passes anyway
  };
  for (const Case& c : {Case{"no input ports", 0}, Case{"host passes main and sidechain", 2}}) {
    SCOPED_TRACE(c.name);
    TestPluginRig rig(instrumentId);
    ASSERT_TRUE(rig.ready());
    AudioBuffers buffers(64);
    for (int i = 0; i < c.inputPorts; ++i) buffers.addInput(2);
    buffers.addOutput(2);
    buffers.fillInputs([](uint32_t, uint32_t) { return 3.0f; });
    for (uint32_t ch = 0; ch < 2; ++ch) std::fill_n(buffers.output(0, ch), 64, 7.0f);

    InputEvents in;
    in.paramValue(20, level, 30);
    const ProbeRecord& seen = rig.run(buffers, 64, in);
    ASSERT_EQ(seen.blockCount, 2u);
    for (uint32_t b = 0; b < 2; ++b) {
      const uint32_t offset = b == 0 ? 0 : 20;
      for (uint32_t ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(seen.blocks[b].out[ch], buffers.output(0, ch) + offset);
        EXPECT_EQ(seen.blocks[b].in[ch], seen.blocks[b].out[ch]);
        EXPECT_EQ(seen.blocks[b].sidechain[ch], nullptr);
      }
    }
    EXPECT_EQ(seen.blocks[0].inFirst[0], 0.0f);  // cleared before the first render
    EXPECT_EQ(seen.blocks[1].inFirst[1], 0.0f);  // and not yet rendered when block 2 starts
    // The product adds 0.25 to its input: 0.25 everywhere means the 7.0 was cleared.
    for (uint32_t ch = 0; ch < 2; ++ch) {
      for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(buffers.output(0, ch)[i], 0.25f) << i;
    }
  }
}

TEST(Instrument, MonoOutputIsNotAUsableLayout) {
  TestPluginRig rig(instrumentId);
  ASSERT_TRUE(rig.ready());
  AudioBuffers buffers(64);
  buffers.addOutput(1);
  std::fill_n(buffers.output(0, 0), 64, 7.0f);
  InputEvents in;
  in.paramValue(0, level, 90);
  const ProbeRecord& seen = rig.run(buffers, 64, in);
  EXPECT_EQ(seen.blockCount, 0u);                  // the product is not called
  EXPECT_EQ(rig.plugin->paramValue(level), 90.0);  // events still apply
  for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(buffers.output(0, 0)[i], 0.0f) << i;  // no source
}

}  // namespace
}  // namespace kit::testplugin
