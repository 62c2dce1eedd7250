#pragma once

#include <cmath>

namespace qor {

// Single-precision tanh of the generator.
inline float tanh32(float x) { return std::tanh(x); }

} // namespace qor
