#pragma once

#include "product/dsp/Biquad.h"

#include <array>

namespace qor {

// The phone model of Small Speaker for one channel: the signal path's four sections
// (RateDesign: two high-pass at min(0.45 fs, 200 Hz), then two low-pass at min(0.45 fs,
// 8 kHz)), one after the other, in double so that they hold at every rate. dunlo render
// measures the phone band through it.
using SmallSpeakerSections = std::array<sse::Biquad<double>, 4>;

// Designs the four sections for a rate of fs Hz; their state is kept.
void designSmallSpeaker(SmallSpeakerSections& sections, double fs);

}  // namespace qor
