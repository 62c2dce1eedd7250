/*
 * Checks the sample ring from a single thread: what read returns before enough is written and
 * across the wrap, and where copyValid stops accepting a copy. Sample number k carries the value k
 * here, so the contents show their own position.
 */
#include "kit/plugin/SignalHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using kit::SignalHistory;

namespace {

void writeCounting(SignalHistory& h, std::uint64_t& next, std::uint32_t frames) {
  std::vector<float> block(frames);
  for (float& v : block) v = static_cast<float>(next++ % 16777216u);  // exact in float
  h.write(block.data(), frames);
}

}  // namespace

TEST(SignalHistory, CountsWrapsAndRefusesShortHistory) {
  auto h = std::make_unique<SignalHistory>();
  EXPECT_EQ(h->written.load(), 0u);
  EXPECT_EQ(h->sampleRate, 48000.0);
  std::vector<float> copy(4096);
  EXPECT_FALSE(h->read(copy.data(), 4096));

  std::uint64_t next = 0;
  writeCounting(*h, next, 4095);
  EXPECT_FALSE(h->read(copy.data(), 4096));
  writeCounting(*h, next, 1);
  std::uint64_t at = 0;
  ASSERT_TRUE(h->read(copy.data(), 4096, &at));
  EXPECT_EQ(at, 4096u);
  EXPECT_EQ(copy.front(), 0.0f);
  EXPECT_EQ(copy.back(), 4095.0f);

  writeCounting(*h, next, 70000 - 4096);
  EXPECT_EQ(h->written.load(), 70000u);
  // The ring holds 65536 samples, so sample 69999 lies at 69999 - 65536 = 4463.
  EXPECT_EQ(h->samples[4463].load(), 69999.0f);
  ASSERT_TRUE(h->read(copy.data(), 4096));
  EXPECT_EQ(copy.front(), 70000.0f - 4096.0f);  // oldest first across the wrap
  EXPECT_EQ(copy.back(), 69999.0f);
}

TEST(SignalHistory, CopyIsDiscardedWhenTheWriterMayHaveReachedIt) {
  // A 32768-sample copy: an advance of 32769 or more always discards it; one stored but
  // unpublished piece of 256 is counted too.
  EXPECT_TRUE(SignalHistory::copyValid(100000, 100000, 32768));
  // The limit is exact: 32768 copied, 32512 advanced and 256 possibly in flight fill the 65536
  // slots, and one more sample would reach the oldest one copied.
  EXPECT_TRUE(SignalHistory::copyValid(100000, 100000 + 32768 - 256, 32768));
  EXPECT_FALSE(SignalHistory::copyValid(100000, 100000 + 32768 - 255, 32768));
  EXPECT_FALSE(SignalHistory::copyValid(100000, 100000 + 32769, 32768));
  EXPECT_FALSE(SignalHistory::copyValid(100000, 100000 + 65536, 32768));
}
