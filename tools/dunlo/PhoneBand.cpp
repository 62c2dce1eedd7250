#include "tools/dunlo/PhoneBand.h"

#include <cmath>
#include <limits>

namespace kit::dunlo {

PhoneBand::PhoneBand(double sampleRate, int channels) : filters_(static_cast<size_t>(channels)) {
  for (auto& sections : filters_) qor::designSmallSpeaker(sections, sampleRate);
}

void PhoneBand::add(const float* interleaved, int64_t frames) {
  const size_t channels = filters_.size();
  for (int64_t i = 0; i < frames; ++i) {
    for (size_t c = 0; c < channels; ++c) {
      double v = interleaved[static_cast<size_t>(i) * channels + c];
      for (auto& section : filters_[c]) v = section.step(v);
      energy_ += v * v;
    }
  }
  samples_ += frames * static_cast<int64_t>(channels);
}

double PhoneBand::rmsDb() const {
  if (samples_ == 0 || !(energy_ > 0)) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(energy_ / static_cast<double>(samples_));
}

}  // namespace kit::dunlo
