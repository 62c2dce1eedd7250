/*
 * Carries audio between host ports of one or two channels, float or 64-bit, and one scratch buffer
 * that holds a stereo float input and a stereo float output. reserve must size the buffer first,
 * since a longer call is refused. For each block, readInput fills the input half, the caller
 * renders into the pointers from outputChannels, and writeOutput copies that half out. The free
 * functions at the end work on the host's buffers directly and need no scratch.
 */
#include "kit/plugin/PortBridge.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

// Negative zero compares equal to zero and passes, while a NaN does not, so a port holding NaN is
// not silent.
template <typename T>
bool allZero(const T* samples, uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i)
    if (samples[i] != T(0)) return false;
  return true;
}

template <typename T>
bool channelsPresent(T* const* data, uint32_t count) {
  if (!data || count == 0) return false;
  for (uint32_t c = 0; c < count; ++c)
    if (!data[c]) return false;
  return true;
}

}  // namespace

void PortBridge::reserve(uint32_t maxFrames) {
  // At least one frame, so the scratch is never empty after this call.
  capacity_ = std::max<uint32_t>(maxFrames, 1);
  // Four runs of capacity_ floats: with capacity_ 512, input starts at 0 and 512, output at 1024
  // and 1536. Resizing can move the storage, so pointers handed out earlier must not be kept.
  scratch_.assign(4 * static_cast<size_t>(capacity_), 0.0f);
}

bool PortBridge::direct(const clap_audio_buffer* input, const clap_audio_buffer& output) {
  const bool outStereo = output.channel_count == 2 && channelsPresent(output.data32, 2);
  const bool inStereo = !input || (input->channel_count == 2 && channelsPresent(input->data32, 2));
  return outStereo && inStereo;
}

bool PortBridge::bridgeable(const clap_audio_buffer& port) {
  const uint32_t n = port.channel_count;
  return (n == 1 || n == 2) && (channelsPresent(port.data32, n) || channelsPresent(port.data64, n));
}

bool PortBridge::readInput(const clap_audio_buffer& input, uint32_t frames, const float* (&channels)[2]) {
  const uint32_t n = input.channel_count;
  if (n < 1 || n > 2 || frames > capacity_) return false;
  float* left = scratch_.data();
  float* right = left + capacity_;
  if (channelsPresent(input.data32, n)) {
    std::memcpy(left, input.data32[0], sizeof(float) * frames);
    // A mono port has only index 0, so its single channel is copied to both sides.
    std::memcpy(right, input.data32[n > 1 ? 1 : 0], sizeof(float) * frames);
  } else if (channelsPresent(input.data64, n)) {
    const double* l = input.data64[0];
    const double* r = input.data64[n > 1 ? 1 : 0];
    for (uint32_t i = 0; i < frames; ++i) {
      left[i] = static_cast<float>(l[i]);
      right[i] = static_cast<float>(r[i]);
    }
  } else {
    return false;
  }
  channels[0] = left;
  channels[1] = right;
  return true;
}

// The output half is not cleared here: it keeps the previous block's samples until the caller
// overwrites them.
void PortBridge::outputChannels(float* (&channels)[2]) {
  channels[0] = scratch_.data() + 2 * static_cast<size_t>(capacity_);
  channels[1] = channels[0] + capacity_;
}

bool PortBridge::writeOutput(clap_audio_buffer& output, uint32_t frames) const {
  const uint32_t n = output.channel_count;
  if (n < 1 || n > 2 || frames > capacity_) return false;
  const float* left = scratch_.data() + 2 * static_cast<size_t>(capacity_);
  const float* right = left + capacity_;
  const bool floats = channelsPresent(output.data32, n);
  if (!floats && !channelsPresent(output.data64, n)) return false;
  for (uint32_t c = 0; c < n; ++c) {
    if (floats) {
      float* dst = output.data32[c];
      if (n == 1) {
        // Halving the sum keeps equal channels at their level: 0.5 and 0.25 give 0.375, 0.5 and
        // 0.5 give 0.5.
        for (uint32_t i = 0; i < frames; ++i) dst[i] = (left[i] + right[i]) * 0.5f;
      } else {
        std::memcpy(dst, c == 0 ? left : right, sizeof(float) * frames);
      }
    } else {
      double* dst = output.data64[c];
      const float* src = c == 0 ? left : right;
      for (uint32_t i = 0; i < frames; ++i)
        dst[i] = n == 1 ? static_cast<double>((left[i] + right[i]) * 0.5f) : static_cast<double>(src[i]);
    }
  }
  // A bit left set would tell the host that a channel holds one repeated value.
  output.constant_mask = 0;
  return true;
}

bool silent(const clap_audio_buffer& port, uint32_t frames) {
  // The host's constant_mask is not trusted here: a stale mask must never put music to sleep.
  for (uint32_t c = 0; c < port.channel_count; ++c) {
    if (port.data32 && port.data32[c]) {
      if (!allZero(port.data32[c], frames)) return false;
    } else if (port.data64 && port.data64[c]) {
      if (!allZero(port.data64[c], frames)) return false;
    }
  }
  return true;
}

void writeSilence(clap_audio_buffer& port, uint32_t frames) {
  for (uint32_t c = 0; c < port.channel_count; ++c) {
    if (port.data32 && port.data32[c])
      std::memset(port.data32[c], 0, sizeof(float) * frames);
    else if (port.data64 && port.data64[c])
      std::memset(port.data64[c], 0, sizeof(double) * frames);
  }
  // One bit per channel: two channels give (1 << 2) - 1 = 3. Shifting a 64-bit value by 64 is
  // undefined, so 64 or more channels take the full mask.
  port.constant_mask = port.channel_count >= 64 ? ~uint64_t(0) : (uint64_t(1) << port.channel_count) - 1;
}

}  // namespace kit
