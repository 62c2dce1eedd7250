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

  // Reader: copies the newest n samples (n <= capacity / 2), oldest first, into out; with
  // back > 0 the n samples that end back samples before the newest. Returns false, and
  // leaves out unspecified, when fewer than n + back samples exist yet, when the range
  // reaches too far into the ring, or when the writer overran the copy; try again later.
  // *at receives the count the newest sample had when the copy began.
  bool read(float* out, std::size_t n, std::uint64_t* at = nullptr, std::size_t back = 0) const {
    const std::uint64_t w1 = written.load(std::memory_order_acquire);
    if (n > capacity / 2 || back > capacity || w1 < n + back || !copyValid(w1, w1, n + back)) return false;
    // Acquire loads keep the second look at the counter after every copied sample.
    for (std::size_t i = 0; i < n; ++i)
      out[i] = samples[(w1 - back - n + i) % capacity].load(std::memory_order_acquire);
    const std::uint64_t w2 = written.load(std::memory_order_acquire);
    // The oldest copied sample lies n + back behind w1: that whole span must stay clear.
    if (!copyValid(w1, w2, n + back)) return false;
    if (at != nullptr) *at = w1;
    return true;
  }
};

}  // namespace kit
