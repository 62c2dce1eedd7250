/*
 * Delays the input in one ring per channel and blends it with the plug-in's output by a gain that
 * moves linearly per sample. After prepare has sized the rings, each block goes through keep,
 * which stores the input and remembers where it went, and then mix, which reads `latency` samples
 * behind that spot. Gain and target carry over between blocks, so a fade can span several.
 */
#include "kit/vst3/Bypass.h"

#include <algorithm>
#include <cmath>

namespace kit::vst3 {

void Bypass::prepare(double rate, uint32_t latency, uint32_t maxFrames, bool bypassed) {
  target_ = bypassed;
  latency_ = latency;
  maxFrames_ = std::max<uint32_t>(maxFrames, 1);
  // The longest block plus the delay: writing a block never overwrites the `latency` samples
  // before it, which mix still reads.
  size_ = latency_ + maxFrames_;
  for (auto& line : line_) line.assign(size_, 0.0);
  // At 48000 Hz the fade takes 960 samples, a step of 1/960; the lower bound of 1 prevents a
  // division by zero.
  step_ = 1.0 / std::max(1.0, std::round(fadeSeconds * rate));
  write_ = 0;
  blockStart_ = 0;
  gain_ = target_ ? 1.0 : 0.0;
}

void Bypass::reset() {
  for (auto& line : line_) std::fill(line.begin(), line.end(), 0.0);
  write_ = 0;
  blockStart_ = 0;
  gain_ = target_ ? 1.0 : 0.0;
}

bool Bypass::keep(void* const* channels, uint32_t count, uint32_t frames, bool wide, bool needed) {
  if (frames > maxFrames_ || size_ == 0) return false;
  blockStart_ = write_;
  // Not needed in this block: only its last `latency` samples, which the next may read.
  const uint32_t skip = needed || frames <= latency_ ? 0 : frames - latency_;
  for (uint32_t c = 0; c < 2; ++c) {
    // A single input channel fills both lines; without a source, silence is stored.
    const void* source = channels && count > 0 ? channels[std::min(c, count - 1)] : nullptr;
    double* line = line_[c].data();
    uint32_t at = write_ + skip;
    if (at >= size_) at -= size_;
    // In at most two runs, to the ring's end and on from its start.
    for (uint32_t i = skip; i < frames;) {
      const uint32_t run = std::min(frames - i, size_ - at);
      if (!source)
        std::fill(line + at, line + at + run, 0.0);
      else if (wide)
        std::copy(static_cast<const double*>(source) + i, static_cast<const double*>(source) + i + run,
                  line + at);
      else
        for (uint32_t k = 0; k < run; ++k)
          line[at + k] = static_cast<double>(static_cast<const float*>(source)[i + k]);
      i += run;
      at += run;
      if (at == size_) at = 0;
    }
  }
  write_ += frames;
  if (write_ >= size_) write_ -= size_;
  return true;
}

void Bypass::mix(void* const* channels, uint32_t count, uint32_t frames, bool wide, bool from, bool to,
                 uint32_t switchAt) {
  const double start = gain_;
  // Where the gain ends, and whether the block needs mixing at all.
  double gain = start;
  bool target = from;
  bool touched = false;
  // Runs even when nothing gets mixed, because the gain must advance with time; each channel below
  // replays the same curve from `start`.
  for (uint32_t i = 0; i < frames; ++i) {
    if (i == switchAt) target = to;
    gain = target ? std::min(1.0, gain + step_) : std::max(0.0, gain - step_);
    touched = touched || gain != 0.0;
  }
  gain_ = gain;
  target_ = to;  // a point past the block applies after it
  if (!touched || !channels || size_ == 0) return;

  for (uint32_t c = 0; c < count && c < 2; ++c) {
    void* out = channels[c];
    if (!out) continue;
    const double* line = line_[c].data();
    gain = start;
    target = from;
    // The sample kept `latency` samples before the block's first.
    uint32_t at = blockStart_ + size_ - latency_;
    // With latency 3 and size 7, a block kept at 5 gives 9, wrapped to 2. Adding size_ before
    // subtracting keeps the unsigned value from underflowing.
    if (at >= size_) at -= size_;
    for (uint32_t i = 0; i < frames; ++i) {
      if (i == switchAt) target = to;
      gain = target ? std::min(1.0, gain + step_) : std::max(0.0, gain - step_);
      const double dry = line[at];
      if (++at == size_) at = 0;
      // At gain 0 the plug-in's sample stays untouched, bit for bit.
      if (gain == 0.0) continue;
      if (wide) {
        double& sample = static_cast<double*>(out)[i];
        sample = gain == 1.0 ? dry : sample + gain * (dry - sample);
      } else {
        float& sample = static_cast<float*>(out)[i];
        sample = gain == 1.0 ? static_cast<float>(dry)
                             : static_cast<float>(static_cast<double>(sample) +
                                                  gain * (dry - static_cast<double>(sample)));
      }
    }
  }
}

}  // namespace kit::vst3
