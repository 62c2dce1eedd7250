// The bypass delay line on its own: with a one-sample fade (a 50 Hz rate) the output is
// the input delayed by the latency from the switch on, samples from earlier blocks
// included, across the ring's wrap, for float and 64-bit samples and a mono input
// feeding two outputs.
#include <gtest/gtest.h>

#include <vector>

#include "kit/vst3/Bypass.h"

namespace {

using kit::vst3::Bypass;

TEST(Vst3Bypass, DelayedInputFromTheSwitchOn) {
  constexpr uint32_t latency = 5;
  constexpr uint32_t block = 8;
  const struct {
    const char* name;
    bool wide;
    uint32_t inputs;
  } cases[] = {{"float stereo", false, 2}, {"64-bit stereo", true, 2}, {"float mono in", false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bypass bypass;
    bypass.prepare(50.0, latency, block, false);
    uint32_t n = 0;
    const auto input = [](uint32_t channel, uint32_t frame) { return 1.0 + frame + 1000.0 * channel; };
    for (uint32_t b = 0; b < 7; ++b) {
      std::vector<float> in32[2], out32[2];
      std::vector<double> in64[2], out64[2];
      void* ins[2];
      void* outs[2];
      for (uint32_t ch = 0; ch < 2; ++ch) {
        for (uint32_t i = 0; i < block; ++i) {
          in32[ch].push_back(static_cast<float>(input(ch, n + i)));
          in64[ch].push_back(input(ch, n + i));
        }
        out32[ch].assign(block, -1.0f);
        out64[ch].assign(block, -1.0);
        ins[ch] = c.wide ? static_cast<void*>(in64[ch].data()) : static_cast<void*>(in32[ch].data());
        outs[ch] = c.wide ? static_cast<void*>(out64[ch].data()) : static_cast<void*>(out32[ch].data());
      }
      const bool on = b >= 4;  // switched at the first frame of block 4: it reads block 3
      const bool needed = !bypass.idle() || on;
      ASSERT_TRUE(bypass.keep(ins, c.inputs, block, c.wide, needed));
      bypass.mix(outs, 2, block, c.wide, b > 4, on, b == 4 ? 0 : block);
      for (uint32_t ch = 0; ch < 2; ++ch)
        for (uint32_t i = 0; i < block; ++i) {
          const double out = c.wide ? out64[ch][i] : static_cast<double>(out32[ch][i]);
          const uint32_t frame = n + i;
          const uint32_t from = c.inputs == 1 ? 0 : ch;
          const double expected = b < 4 ? -1.0 : input(from, frame - latency);
          ASSERT_EQ(out, expected) << "block " << b << " channel " << ch << " frame " << i;
        }
      n += block;
    }
    EXPECT_FALSE(bypass.idle());
  }
}

}  // namespace
