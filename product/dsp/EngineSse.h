#pragma once
// The SSE build of the signal path; SignalPath picks it or the other at load.
#include "product/dsp/EngineBasics.h"

namespace qor {

struct SseBuild {
  QOR_ENGINE_BUILD_FUNCTIONS
};

}  // namespace qor
