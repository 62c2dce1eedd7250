#pragma once

// Audio ports for a process call: any number of input and output ports with any
// channel count, 32-bit samples, zero-filled. An output port can share the channels
// of an input port (processing in place), and a port can be given null channel
// pointers or a null data32 to test a plug-in's guards.

#include <clap/clap.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kit::host {

class AudioBuffers {
public:
  explicit AudioBuffers(uint32_t maxFrames);

  // Common layouts: stereo (or mono) in and out, optionally in place.
  static AudioBuffers stereo(uint32_t maxFrames, bool inPlace = false);
  static AudioBuffers mono(uint32_t maxFrames, bool inPlace = false);

  uint32_t addInput(uint32_t channels);   // returns the port index
  uint32_t addOutput(uint32_t channels);  // returns the port index
  // Output port `output` uses the channels of input port `input` (same channel count).
  void shareInPlace(uint32_t input, uint32_t output);
  // Make a port's data32 null, or one of its channel pointers null.
  void nullData(bool isInput, uint32_t port);
  void nullChannel(bool isInput, uint32_t port, uint32_t channel);

  uint32_t maxFrames() const { return maxFrames_; }
  float* input(uint32_t port, uint32_t channel);
  float* output(uint32_t port, uint32_t channel);
  // Fill every input channel with f(channel, frame); zero every output channel.
  template <typename F>
  void fillInputs(F f);
  void clearOutputs();

  // The records for clap_process; pointers stay valid while this object lives and
  // no port is added.
  const clap_audio_buffer_t* inputs() { return inputs_.empty() ? nullptr : inputs_.data(); }
  clap_audio_buffer_t* outputs() { return outputs_.empty() ? nullptr : outputs_.data(); }
  uint32_t inputCount() const { return uint32_t(inputs_.size()); }
  uint32_t outputCount() const { return uint32_t(outputs_.size()); }

  // A process record over these buffers (steady_time -1 unless given).
  clap_process_t process(uint32_t frames, const clap_input_events_t* in, const clap_output_events_t* out,
                         const clap_event_transport_t* transport = nullptr, int64_t steadyTime = -1);

private:
  struct Port {
    std::vector<std::unique_ptr<float[]>> channels;  // owned samples (empty when shared)
    std::vector<float*> pointers;
  };
  uint32_t addPort(std::vector<Port>& ports, std::vector<clap_audio_buffer_t>& records, uint32_t channels);
  void relink();

  uint32_t maxFrames_;
  std::vector<Port> inPorts_, outPorts_;
  std::vector<clap_audio_buffer_t> inputs_, outputs_;
  std::vector<bool> nullInData_, nullOutData_;
};

template <typename F>
void AudioBuffers::fillInputs(F f) {
  for (uint32_t p = 0; p < inputCount(); ++p) {
    for (uint32_t c = 0; c < inPorts_[p].pointers.size(); ++c) {
      float* samples = inPorts_[p].pointers[c];
      if (!samples) continue;
      for (uint32_t i = 0; i < maxFrames_; ++i) samples[i] = f(c, i);
    }
  }
}

}  // namespace kit::host
