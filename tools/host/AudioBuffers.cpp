/*
 * Owns sample memory for audio ports and keeps a parallel list of CLAP records that point into it.
 * Ports are added first, then optionally shared or given null pointers, and process() hands out a
 * record over the result. Each of these changes ends in relink(), which rebuilds the records from
 * the ports, so the ports and null flags are the source and the records are only derived from
 * them.
 */
#include "tools/host/AudioBuffers.h"

#include <algorithm>
#include <stdexcept>

namespace kit::host {

AudioBuffers::AudioBuffers(uint32_t maxFrames) : maxFrames_(maxFrames) {}

AudioBuffers AudioBuffers::stereo(uint32_t maxFrames, bool inPlace) {
  AudioBuffers buffers(maxFrames);
  buffers.addInput(2);
  buffers.addOutput(2);
  // Sharing comes after both ports exist, because shareInPlace looks them up with at(), which
  // throws for a missing index.
  if (inPlace) buffers.shareInPlace(0, 0);
  return buffers;
}

AudioBuffers AudioBuffers::mono(uint32_t maxFrames, bool inPlace) {
  AudioBuffers buffers(maxFrames);
  buffers.addInput(1);
  buffers.addOutput(1);
  if (inPlace) buffers.shareInPlace(0, 0);
  return buffers;
}

// Ports and records grow together, so one index serves both lists. The trailing () in the
// allocation zero-fills the samples.
uint32_t AudioBuffers::addPort(std::vector<Port>& ports, std::vector<clap_audio_buffer_t>& records,
                               uint32_t channels) {
  Port port;
  for (uint32_t c = 0; c < channels; ++c) {
    // At least one sample, so that channels of a 0-frame layout still point somewhere.
    port.channels.emplace_back(new float[std::max<uint32_t>(maxFrames_, 1)]());
    port.pointers.push_back(port.channels.back().get());
  }
  ports.push_back(std::move(port));
  records.push_back(clap_audio_buffer_t{});
  relink();
  return uint32_t(ports.size() - 1);
}

uint32_t AudioBuffers::addInput(uint32_t channels) {
  // The flag goes in before addPort, whose relink() reads one flag for each port.
  nullInData_.push_back(false);
  return addPort(inPorts_, inputs_, channels);
}

uint32_t AudioBuffers::addOutput(uint32_t channels) {
  nullOutData_.push_back(false);
  return addPort(outPorts_, outputs_, channels);
}

void AudioBuffers::shareInPlace(uint32_t input, uint32_t output) {
  Port& out = outPorts_.at(output);
  // The output gives up its own samples and copies the input's pointers, while the input port
  // keeps ownership. As it is a copy, a later nullChannel on one side leaves the other side's
  // pointer alone.
  out.channels.clear();
  out.pointers = inPorts_.at(input).pointers;
  relink();
}

void AudioBuffers::nullData(bool isInput, uint32_t port) {
  (isInput ? nullInData_ : nullOutData_).at(port) = true;
  relink();
}

void AudioBuffers::nullChannel(bool isInput, uint32_t port, uint32_t channel) {
  (isInput ? inPorts_ : outPorts_).at(port).pointers.at(channel) = nullptr;
  relink();
}

float* AudioBuffers::input(uint32_t port, uint32_t channel) { return inPorts_.at(port).pointers.at(channel); }

float* AudioBuffers::output(uint32_t port, uint32_t channel) {
  return outPorts_.at(port).pointers.at(channel);
}

void AudioBuffers::clearOutputs() {
  for (Port& port : outPorts_) {
    for (float* samples : port.pointers) {
      // With a shared port this also zeroes the input samples, so inputs for in-place processing
      // are filled after this call.
      if (samples) std::fill(samples, samples + maxFrames_, 0.0f);
    }
  }
}

void AudioBuffers::relink() {
  auto link = [](std::vector<Port>& ports, std::vector<clap_audio_buffer_t>& records,
                 const std::vector<bool>& nullData) {
    for (size_t p = 0; p < ports.size(); ++p) {
      clap_audio_buffer_t& r = records[p];
      r.data32 = nullData[p] ? nullptr : ports[p].pointers.data();
      r.data64 = nullptr;
      r.channel_count = uint32_t(ports[p].pointers.size());
      r.latency = 0;
      r.constant_mask = 0;
    }
  };
  link(inPorts_, inputs_, nullInData_);
  link(outPorts_, outputs_, nullOutData_);
}

clap_process_t AudioBuffers::process(uint32_t frames, const clap_input_events_t* in,
                                     const clap_output_events_t* out, const clap_event_transport_t* transport,
                                     int64_t steadyTime) {
  if (frames > maxFrames_) throw std::out_of_range("AudioBuffers: more frames than allocated");
  // The plug-in gets the output records as writable and may have set fields such as constant_mask
  // in the last call; rebuilding resets them.
  relink();
  clap_process_t p{};
  p.steady_time = steadyTime;
  p.frames_count = frames;
  p.transport = transport;
  p.audio_inputs = inputs();
  p.audio_outputs = outputs();
  p.audio_inputs_count = inputCount();
  p.audio_outputs_count = outputCount();
  p.in_events = in;
  p.out_events = out;
  return p;
}

}  // namespace kit::host
