#pragma once
// The AVX2 build of the signal path; SignalPath picks it or the other at load.
#include "product/dsp/EngineBasics.h"

namespace qor {

struct Avx2Build {
  QOR_ENGINE_BUILD_FUNCTIONS
};

}  // namespace qor
