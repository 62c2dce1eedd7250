#pragma once
// Between the host's main ports and the product's stereo float processing: a mono port is
// read as both channels and written as their mid, 64-bit samples are converted at the
// edges. Scratch is sized at activation; the audio thread never allocates.
#include <clap/clap.h>

#include <cstdint>
#include <vector>

namespace kit {

class PortBridge {
public:
  // Main thread, inactive instance: room for calls of up to maxFrames frames.
  void reserve(uint32_t maxFrames);
  uint32_t capacity() const { return capacity_; }

  // True when the ports can be handed to the product as they are: two float channels in
  // and out (or no input at all, with input null).
  static bool direct(const clap_audio_buffer* input, const clap_audio_buffer& output);

  // One or two channels, all of them float or all 64-bit.
  static bool bridgeable(const clap_audio_buffer& port);

  // Audio thread: the input's channels as stereo float, or false when the port holds no
  // usable samples. frames <= capacity().
  bool readInput(const clap_audio_buffer& input, uint32_t frames, const float* (&channels)[2]);
  // The two float channels the product writes into, for writeOutput to hand on.
  void outputChannels(float* (&channels)[2]);
  // Copies what the product wrote to the host's output port; false when it has no channels.
  bool writeOutput(clap_audio_buffer& output, uint32_t frames) const;

private:
  std::vector<float> scratch_;  // input L, R, then output L, R
  uint32_t capacity_ = 0;
};

// Whether every sample of the port's channels is exactly zero (float or 64-bit); a port
// without channels counts as silent.
bool silent(const clap_audio_buffer& port, uint32_t frames);

// Writes zeros to every channel of the port and marks them constant.
void writeSilence(clap_audio_buffer& port, uint32_t frames);

}  // namespace kit
