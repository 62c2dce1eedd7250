#pragma once

#include "product/dsp/Biquad.h"

#include <array>

namespace qor {

// The phone model of Small Speaker for one channel in plain floats: the signal path's own
// four sections (RateDesign: two high-pass at min(0.45 fs, 200 Hz), then two low-pass at
// min(0.45 fs, 8 kHz)), one after the other. dunlo render measures the phone band
// through it.
using SmallSpeakerSections = std::array<sse::Biquad<float>, 4>;

// Designs the four sections for a rate of fs Hz; their state is kept.
void designSmallSpeaker(SmallSpeakerSections& sections, double fs);

}  // namespace qor
