#pragma once

#include "product/dsp/Biquad.h"

#include <array>

namespace qor {

// The phone model of Small Speaker: two Butterworth high-pass sections at 200 Hz, then
// two low-pass sections at 8 kHz, both corners held below 0.45 of the rate. The signal
// path runs it per channel; dunlo render measures the phone band through it.
using SmallSpeakerSections = std::array<Biquad, 4>;

// Designs the four sections for a rate of fs Hz; their state is kept.
void designSmallSpeaker(SmallSpeakerSections& sections, double fs);

}  // namespace qor
