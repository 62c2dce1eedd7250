#pragma once

#include <cstdint>

namespace qor {

// Receives the signal path's two mono analysis feeds during process (audio thread), in
// pieces of at most 256 frames: the input before any processing, (left + right) / 2,
// once per piece at the start of the block; and the harmonics the path adds, after each
// 256-frame chunk. Both carry exactly one sample per processed frame, always finite.
class FeedSink {
public:
  virtual void input(const float* mono, std::uint32_t frames) = 0;
  virtual void harmonics(const float* mono, std::uint32_t frames) = 0;

protected:
  ~FeedSink() = default;
};

}  // namespace qor
