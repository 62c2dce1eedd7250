#pragma once

// The level of a signal as a phone would play it: every channel through the signal
// path's own Small Speaker filter, then the RMS over all samples of all channels.

#include <cstdint>
#include <vector>

#include "product/dsp/SmallSpeaker.h"

namespace kit::dunlo {

class PhoneBand {
public:
  PhoneBand(double sampleRate, int channels);
  void add(const float* interleaved, int64_t frames);
  // dB RMS; -infinity for silence or no samples.
  double rmsDb() const;

private:
  std::vector<qor::SmallSpeakerSections> filters_;  // one per channel
  double energy_ = 0;
  int64_t samples_ = 0;
};

}  // namespace kit::dunlo
