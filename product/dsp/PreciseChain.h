#pragma once

#include "product/dsp/Biquad.h"

namespace qor::QOR_SIMD {

// N second-order sections in series in double, the two channels side by side in the
// lanes of a D2: the form of the filters above kFloatSectionsMaxRate. Lanes 0 and 1 of
// each input frame go in; the last section's outputs, rounded to float, come out in
// lanes 0 and 1 (2 and 3 are zero). Between the sections the signal stays in double.
template <std::size_t N>
class PreciseChain {
public:
  void set(std::size_t k, const BiquadDesign64& d) { section[k].set(d); }
  void clear() {
    for (Biquad<D2>& s : section) s.clear();
  }

  // One frame of the channels in double through the whole chain.
  D2 step(D2 x) {
    for (Biquad<D2>& s : section) x = s.step(x);
    return x;
  }

  // n frames from in through the chain into out (which may be in). After frame
  // settleFrame (none when n or more), every section's lanes whose states are both below
  // floor are zeroed, as SkewedChain does.
  void run(const F4* in, F4* out, std::uint32_t n, std::uint32_t settleFrame, float floor) {
    for (std::uint32_t i = 0; i < n; ++i) {
      out[i] = narrow(step(widen(in[i])));
      if (i == settleFrame) settle(floor);
    }
  }

  void settle(float floor) {
    const D2 limit = D2{} + floor;
    for (Biquad<D2>& s : section) {
      const D2 m1 = s.z1 < 0.0 ? -s.z1 : s.z1, m2 = s.z2 < 0.0 ? -s.z2 : s.z2;
      const auto tiny = (m1 < limit) & (m2 < limit);
      s.z1 = tiny ? D2{} : s.z1;
      s.z2 = tiny ? D2{} : s.z2;
    }
  }

private:
  Biquad<D2> section[N];
};

// The crossover in double: two low-pass and, beside them, two high-pass sections on
// lanes 0 and 1 of every frame; the low band comes out in lanes 0 and 1, the high band
// in 2 and 3, as from the float crossover.
class PreciseCrossover {
public:
  void set(const BiquadDesign64& low, const BiquadDesign64& high) {
    for (std::size_t k = 0; k < 2; ++k) {
      lowPass.set(k, low);
      highPass.set(k, high);
    }
  }
  void clear() {
    lowPass.clear();
    highPass.clear();
  }
  void run(const F4* in, F4* out, std::uint32_t n, std::uint32_t settleFrame, float floor) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const D2 x = widen(in[i]);
      out[i] = join(lowPass.step(x), highPass.step(x));
      if (i == settleFrame) {
        lowPass.settle(floor);
        highPass.settle(floor);
      }
    }
  }

private:
  PreciseChain<2> lowPass, highPass;
};

}  // namespace qor::QOR_SIMD
