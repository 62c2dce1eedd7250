#include "kit/plugin/SignalHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// One audio-like writer and one editor-like reader race; every copy the reader keeps must
// be exactly the consecutive samples ending where it says. Host blocks of up to 4096
// frames are published in pieces, so a copy can only tear if the check is wrong.
TEST(SignalHistoryThreads, ReaderKeepsOnlyUntornCopies) {
  auto h = std::make_unique<kit::SignalHistory>();
  std::atomic<bool> done{false};
  std::atomic<std::uint64_t> kept{0};
  // The writer runs until the reader has kept enough copies (or a generous limit).
  constexpr std::uint64_t wantedCopies = 300;
  constexpr std::uint64_t limit = 400'000'000;

  std::thread writer([&] {
    std::vector<float> block(4096);
    std::uint64_t next = 0;
    std::uint32_t size = 1;
    while (kept.load() < wantedCopies && next < limit) {
      size = (size * 7 + 13) % 4096 + 1;  // varied host block sizes, up to 4096
      for (std::uint32_t i = 0; i < size; ++i) block[i] = static_cast<float>((next + i) % 16777216u);
      h->write(block.data(), size);
      next += size;
    }
    done.store(true);
  });

  std::vector<float> copy(32768);
  std::uint64_t discarded = 0;
  std::size_t n = 1024;
  while (!done.load()) {
    n = n == 32768 ? 1024 : n * 2;
    std::uint64_t at = 0;
    if (!h->read(copy.data(), n, &at)) {
      ++discarded;
      continue;
    }
    ++kept;
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(copy[i], static_cast<float>((at - n + i) % 16777216u)) << "at " << at << " i " << i;
  }
  writer.join();
  EXPECT_GE(kept.load(), wantedCopies);
  RecordProperty("discarded", static_cast<int>(discarded));
}
