// The sidechain of a kind that has one (the note effect answers hasSidechain true):
// its port, and the pointers the product gets for stereo, mono and missing
// sidechain buffers, offset with each sub-block.
#include <gtest/gtest.h>

#include "tests/testplugin/TestPluginRig.h"

namespace kit::testplugin {
namespace {

using host::AudioBuffers;
using host::InputEvents;

TEST(Sidechain, IsTheSecondInputPortUnpairedAndNotMain) {
  TestPluginRig rig(noteEffectId);
  ASSERT_TRUE(rig.ready());
  EXPECT_EQ(rig.plugin->audioPortCount(true), 2u);
  EXPECT_EQ(rig.plugin->audioPortCount(false), 1u);
  const auto main = rig.plugin->audioPort(0, true);
  const auto side = rig.plugin->audioPort(1, true);
  ASSERT_TRUE(main && side);
  EXPECT_STREQ(main->name, "Input");
  EXPECT_EQ(main->in_place_pair, 0u);
  EXPECT_EQ(side->id, 1u);
  EXPECT_STREQ(side->name, "Sidechain");
  EXPECT_EQ(side->flags, 0u);
  EXPECT_EQ(side->channel_count, 2u);
  EXPECT_STREQ(side->port_type, CLAP_PORT_STEREO);
  EXPECT_EQ(side->in_place_pair, CLAP_INVALID_ID);
  EXPECT_FALSE(rig.plugin->audioPort(2, true));
  EXPECT_FALSE(rig.plugin->audioPort(1, false));
}

TEST(Sidechain, PointersFollowTheSidechainBufferAndEachSubBlock) {
  struct Case {
    const char* name;
    int sidechainChannels;  // -1: the host passes no second input port
    int left, right;        // expected channel of the sidechain port; -1 null
  };
  const Case cases[] = {
      {"stereo sidechain", 2, 0, 1},
      {"mono sidechain feeds both sides", 1, 0, 0},
      {"more channels: the first two", 3, 0, 1},
      {"sidechain port without channels", 0, -1, -1},
      {"no sidechain port passed", -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPluginRig rig(noteEffectId);
    ASSERT_TRUE(rig.ready());
    AudioBuffers buffers = AudioBuffers::stereo(64);
    if (c.sidechainChannels >= 0) buffers.addInput(uint32_t(c.sidechainChannels));
    InputEvents in;
    in.paramValue(16, level, 10);
    const ProbeRecord& seen = rig.run(buffers, 64, in);
    ASSERT_EQ(seen.blockCount, 2u);  // the product runs whatever the sidechain
    for (uint32_t b = 0; b < 2; ++b) {
      const uint32_t offset = b * 16;
      const int expected[2] = {c.left, c.right};
      for (uint32_t side = 0; side < 2; ++side) {
        const float* want =
            expected[side] < 0 ? nullptr : buffers.input(1, uint32_t(expected[side])) + offset;
        EXPECT_EQ(seen.blocks[b].sidechain[side], want) << "block " << b << " side " << side;
      }
      EXPECT_EQ(seen.blocks[b].in[0], buffers.input(0, 0) + offset);
      EXPECT_EQ(seen.blocks[b].out[1], buffers.output(0, 1) + offset);
    }
  }
}

TEST(Sidechain, MainInputPassesThroughInPlaceAndNot) {
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
    TestPluginRig rig(noteEffectId);
    ASSERT_TRUE(rig.ready());
    AudioBuffers buffers = AudioBuffers::stereo(64, inPlace);
    buffers.addInput(2);
    buffers.fillInputs([](uint32_t c, uint32_t i) { return float(c * 1000 + i); });
    InputEvents none;
    rig.run(buffers, 64, none);
    for (uint32_t i = 0; i < 64; ++i) {
      ASSERT_EQ(buffers.output(0, 0)[i], float(i));
      ASSERT_EQ(buffers.output(0, 1)[i], float(1000 + i));
    }
  }
}

}  // namespace
}  // namespace kit::testplugin
