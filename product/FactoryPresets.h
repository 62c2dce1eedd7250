#pragma once
// The fifteen built-in presets, grouped by the kind of bass they suit.
#include <span>

#include "kit/state/FactoryPreset.h"

namespace qor {

// Built on the first call (thread-safe), then the same storage until the library is
// unloaded.
std::span<const kit::FactoryPreset> dunloFactoryPresets();

}  // namespace qor
