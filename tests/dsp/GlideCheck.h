#pragma once
// The one check of how a control's change sounds, for the engine and for the plug-in:
// `out` got the change at frame k, `ref` never got it and `target` had it from the start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "tests/dsp/EngineHarness.h"

namespace dsptest {

// Before k, out is ref to the bit. A gliding control has moved one 20 ms step (1/960) of
// the way at k and is heard `later` frames on; an instant one is already a different
// sound at k (its filters or shape switched, the states kept).
inline void expectChangeAt(const Stereo& out, const Stereo& ref, const Stereo& target, std::size_t k,
                           bool glides, std::size_t later, const char* name) {
  for (std::size_t i = 0; i < k; ++i) ASSERT_EQ(out.left[i], ref.left[i]) << name << " frame " << i;
  const double step = std::fabs(out.left[k] - ref.left[k]);
  const double full = std::fabs(target.left[k] - ref.left[k]);
  if (glides) {
    EXPECT_LT(step, 0.01 * full + 1e-6) << name;
    EXPECT_NE(out.left[k + later], ref.left[k + later]) << name;
  } else {
    EXPECT_NE(out.left[k], ref.left[k]) << name;
  }
}

}  // namespace dsptest
