#pragma once

#include "product/dsp/Tanh.h"

namespace qor {

// The generator's per-sample constants at the rate fg it runs at (the base rate, or 4x
// in HQ): a 10 ms release of the peak follower and a 5 Hz DC blocker.
struct GeneratorTimes {
  float peakDecay, dcCoef;
  static GeneratorTimes at(double fg);
};

namespace QOR_SIMD {

// Level-independent waveshaper, one channel per lane. The input is divided by its
// running peak (10 ms release, never below 0.01), shaped, and multiplied back, so the
// harmonics follow the level linearly. Character blends full-wave rectification (even
// harmonics) into the residue of a tanh saturation (odd harmonics); a 5 Hz DC blocker
// removes the offset that rectification leaves.
// Silence does not shape to 0: below the level floor it shapes to the floor's offset
// 0.01 * -0.6366 * (1 - character), which the DC blocker removes. rest() therefore
// starts the blocker with that offset as its previous input: silence then gives exact
// zeros from the first sample instead of a faint transient decaying at 5 Hz.
template <class V>
struct HarmonicGenerator {
  V dcCoef{};
  V prevShaped{};  // last shaped value before DC blocking
  V prevOut{};     // last DC-blocked output
  V character{};   // 0..1, set every block
  V peak{};
  V peakDecay{};  // per-sample decay of the peak follower

  void prepare(const GeneratorTimes& t) {
    peakDecay = V{} + t.peakDecay;
    dcCoef = V{} + t.dcCoef;
    peak = prevShaped = prevOut = character = V{};
  }

  // The state silence leaves at this character.
  void rest(float characterNow) {
    character = V{} + characterNow;
    peak = prevOut = V{};
    prevShaped = shape(V{}, V{} + kLevelFloor);
  }

  V step(V x) {
    peak = maximum(peak * peakDecay, absolute(x));
    return blockDc(shape(x, maximum(V{} + kLevelFloor, peak)));
  }

  // step() on n samples in place, in time order. The shaping does not depend on the
  // samples before, so it runs over several samples side by side, with all the lanes of
  // the widest registers (two or four stereo samples); only the peak follower and the DC
  // blocker run sample after sample. After the sample at index settleAfter (none when it
  // is n or more), the lanes of prevOut below settleFloor are zeroed.
  void run(V* x, std::uint32_t n, std::uint32_t settleAfter, float settleFloor) {
    // In pieces: the peaks of a piece, then its shaping, then its DC blocking. The peak
    // follower of one piece and the DC blocker of the piece before are two chains of
    // their own, so one loop runs both and the processor overlaps them.
    constexpr std::uint32_t piece = 64;
    V peakNow = peak, shapedBefore = prevShaped, outBefore = prevOut;  // in registers: x might alias them
    const V decay = peakDecay, dc = dcCoef;
    V m[piece];
    auto peakStep = [&](std::uint32_t i, std::uint32_t j) {
      peakNow = maximum(peakNow * decay, absolute(x[i]));
      m[j] = maximum(V{} + kLevelFloor, peakNow);
    };
    auto dcStep = [&](std::uint32_t i) {
      const V out = x[i] - shapedBefore + dc * outBefore;  // the DC blocker of step()
      shapedBefore = x[i];
      outBefore = x[i] = out;
      if (i == settleAfter) outBefore = whereBelow(outBefore, settleFloor);
    };
    std::uint32_t done = 0;  // samples DC-blocked
    for (std::uint32_t start = 0; start < n; start += piece) {
      const std::uint32_t length = n - start < piece ? n - start : piece;
      std::uint32_t j = 0;
      for (; j < length && done < start; ++j) {
        peakStep(start + j, j);
        dcStep(done++);
      }
      for (; j < length; ++j) peakStep(start + j, j);
      while (done < start) dcStep(done++);
      shapeAll(x + start, m, length);
    }
    while (done < n) dcStep(done++);
    peak = peakNow;
    prevShaped = shapedBefore;
    prevOut = outBefore;
  }

  // x shaped at the level m (the running peak, at least the floor).
  V shape(V x, V m) const { return shapeLanes(x, m, character); }

private:
  template <class P>
  static P shapeLanes(P x, P m, P characterNow) {
    const P u = x / m;                                        // |u| <= 1: the peak includes this sample
    const P even = absolute(u) - 0.6366f;                     // rectified sine minus its mean (2 / pi)
    const P odd = 2.0f * (tanhUpTo3(3.0f * u) / kTanh3 - u);  // what saturation adds
    return m * (even + characterNow * (odd - even));
  }

  V blockDc(V shaped) {
    const V out = shaped - prevShaped + dcCoef * prevOut;
    prevShaped = shaped;
    prevOut = out;
    return out;
  }

  // shape() on n samples. Stereo samples (lanes 0 and 1 of F4) are packed two or four to
  // a register; both channels share the character.
  void shapeAll(V* x, const V* m, std::uint32_t n) const {
    std::uint32_t j = 0;
    if constexpr (sizeof(V) == sizeof(F4)) {
      if constexpr (kWideRegisters) {
        const F8 c = F8{} + character[0];
        for (; j + 4 <= n; j += 4) {
          const F8 s = shapeLanes(quad(x + j), quad(m + j), c);
          x[j] = __builtin_shufflevector(s, F8{}, 0, 1, 8, 8);
          x[j + 1] = __builtin_shufflevector(s, F8{}, 2, 3, 8, 8);
          x[j + 2] = __builtin_shufflevector(s, F8{}, 4, 5, 8, 8);
          x[j + 3] = __builtin_shufflevector(s, F8{}, 6, 7, 8, 8);
        }
      }
      const F4 c = F4{} + character[0];
      for (; j + 2 <= n; j += 2) {
        const F4 s = shapeLanes(__builtin_shufflevector(x[j], x[j + 1], 0, 1, 4, 5),
                                __builtin_shufflevector(m[j], m[j + 1], 0, 1, 4, 5), c);
        x[j] = __builtin_shufflevector(s, F4{}, 0, 1, 4, 4);
        x[j + 1] = __builtin_shufflevector(s, F4{}, 2, 3, 4, 4);
      }
    }
    for (; j < n; ++j) x[j] = shape(x[j], m[j]);
  }

  // Lanes 0 and 1 of four stereo samples in one register.
  static F8 quad(const F4* v) {
    return __builtin_shufflevector(__builtin_shufflevector(v[0], v[1], 0, 1, 4, 5),
                                   __builtin_shufflevector(v[2], v[3], 0, 1, 4, 5), 0, 1, 2, 3, 4, 5, 6, 7);
  }

public:
  static constexpr float kLevelFloor = 0.01f;    // below this peak the normalisation stops
  static constexpr float kTanh3 = 0.995054754f;  // tanh(3) in float
};

}  // namespace QOR_SIMD

}  // namespace qor
