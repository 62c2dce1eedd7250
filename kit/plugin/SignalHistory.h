#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kit {

// A mono sample history fed by the audio thread and read by the editor: the hand-over of
// the spectrum displays. One writer, any number of readers, no lock.
//
// The writer stores samples as relaxed atomics and then publishes `written` with release
// ordering, in pieces of at most maxPiece samples. A reader loads `written` (acquire)
// before and after copying and keeps the copy only if the writer cannot have reached the
// copied range meanwhile, counting one piece that may be stored but not yet published.
struct SignalHistory {
  static constexpr std::size_t capacity = 65536;  // samples; the k-th sample is at k mod capacity
  static constexpr std::uint32_t maxPiece = 256;  // samples stored per publication at most

  std::array<std::atomic<float>, capacity> samples{};  // zeroed at construction
  std::atomic<std::uint64_t> written{0};               // samples written since construction
  // Rate of the samples in Hz; set by the plug-in's prepare (main thread, inactive), read
  // by the editor on the main thread.
  double sampleRate = 48000.0;

  // Writer (audio thread): appends frames samples.
  void write(const float* x, std::uint32_t frames) {
    std::uint64_t w = written.load(std::memory_order_relaxed);
    while (frames > 0) {
      const std::uint32_t n = std::min(frames, maxPiece);
      for (std::uint32_t i = 0; i < n; ++i)
        samples[(w + i) % capacity].store(x[i], std::memory_order_relaxed);
      w += n;
      written.store(w, std::memory_order_release);
      x += n;
      frames -= n;
    }
  }

  // Whether a copy of n samples started at writtenBefore and finished at writtenAfter
  // cannot hold a sample the writer overwrote meanwhile.
  static bool copyValid(std::uint64_t writtenBefore, std::uint64_t writtenAfter, std::size_t n) {
    return writtenAfter - writtenBefore + n + maxPiece <= capacity;
  }

  // Reader: copies the newest n samples (n <= capacity / 2), oldest first, into out.
  // Returns false, and leaves out unspecified, when fewer than n samples exist yet or
  // the writer overran the copy; try again later. *at receives the count the copy ends at.
  bool read(float* out, std::size_t n, std::uint64_t* at = nullptr) const {
    const std::uint64_t w1 = written.load(std::memory_order_acquire);
    if (w1 < n || n > capacity / 2) return false;
    // Acquire loads keep the second look at the counter after every copied sample.
    for (std::size_t i = 0; i < n; ++i)
      out[i] = samples[(w1 - n + i) % capacity].load(std::memory_order_acquire);
    const std::uint64_t w2 = written.load(std::memory_order_acquire);
    if (!copyValid(w1, w2, n)) return false;
    if (at != nullptr) *at = w1;
    return true;
  }
};

}  // namespace kit
