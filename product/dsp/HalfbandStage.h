#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qor {

// Linear-phase half-band FIR of N taps (N = 65 or 17) with cut-off at a quarter of the
// rate it runs at: one 2x step of the HQ oversampler. The history holds L = N + 1 samples
// twice, the second copy right after the first, so any N consecutive past samples are one
// contiguous run. Taps at an even, non-zero distance from the centre are exact zeros and
// are skipped, which leaves the 64-bit sum unchanged.
template <std::size_t N>
class HalfbandStage {
public:
  static constexpr std::size_t taps = N;
  static constexpr std::size_t centre = (N - 1) / 2;
  static constexpr std::size_t length = N + 1;

  HalfbandStage();

  const std::array<double, N>& coefficients() const { return coefficient; }

  void push(float x) {
    position = (position + 1) % length;
    history[position] = x;
    history[position + length] = x;
  }

  // Sum of coefficient[k] * (the sample pushed a + k pushes ago), k = 0..N-1, in the
  // order of k, accumulated in double; a = 0 is the newest sample.
  float fir(std::size_t a) const {
    // newest[-j] is the sample pushed a + j pushes ago.
    const float* newest = &history[position + length - a];
    auto tap = [&](std::size_t k) { return coefficient[k] * static_cast<double>(*(newest - k)); };
    double sum = 0.0;
    for (std::size_t k = 1; k < centre; k += 2) sum += tap(k);
    sum += tap(centre);
    for (std::size_t k = centre + 1; k < N; k += 2) sum += tap(k);
    return static_cast<float>(sum);
  }

  // Raw access for the two-lane copy of the stage (StereoLanes.h).
  std::uint64_t writePosition() const { return position; }
  void setWritePosition(std::uint64_t p) { position = p; }
  float historySample(std::size_t i) const { return history[i]; }
  void setHistorySample(std::size_t i, float v) { history[i] = v; }

  void clear() {
    history.fill(0.0f);
    position = 0;
  }

private:
  std::array<double, N> coefficient{};
  std::array<float, 2 * length> history{};
  std::uint64_t position = 0;
};

}  // namespace qor
