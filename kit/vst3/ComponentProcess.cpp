// The VST3 audio processor: bus arrangements, set-up and the process call, which hands
// one CLAP process record to the plug-in's frame. Audio thread for process and
// setProcessing; no allocation, lock or wait there.
#include <clap/ext/render.h>

#include <cmath>

#include "kit/vst3/Component.h"
#include "kit/vst3/Transport.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The first bus of a side as a CLAP port; none when the host gives no bus.
uint32_t portOf(const AudioBusBuffers* buses, int32 count, clap_audio_buffer& port) {
  if (!buses || count < 1) return 0;
  port = {};
  port.data32 = buses[0].channelBuffers32;
  port.channel_count = buses[0].numChannels > 0 ? static_cast<uint32_t>(buses[0].numChannels) : 0;
  return 1;
}

// One bit per channel of the bus whose samples are all exactly zero, so that hosts can
// skip work on silence; no bit for a channel that holds anything else.
uint64 silentChannels(const AudioBusBuffers& bus, int32 frames) {
  uint64 flags = 0;
  if (!bus.channelBuffers32 || frames <= 0) return flags;
  for (int32 c = 0; c < bus.numChannels && c < 64; ++c) {
    const float* samples = bus.channelBuffers32[c];
    if (!samples) continue;
    int32 i = 0;
    while (i < frames && samples[i] == 0.0f) ++i;
    if (i == frames) flags |= uint64{1} << c;
  }
  return flags;
}

}  // namespace

tresult PLUGIN_API Component::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs) || numIns < 0 || numOuts < 0)
    return kInvalidArgument;
  const bool stereo =
      numIns == 1 && numOuts == 1 && inputs[0] == SpeakerArr::kStereo && outputs[0] == SpeakerArr::kStereo;
  return stereo ? kResultOk : kResultFalse;  // either way the buses stay stereo
}

tresult PLUGIN_API Component::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  if (index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
  arr = SpeakerArr::kStereo;
  return kResultOk;
}

tresult PLUGIN_API Component::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

// Hosts ask before setActive(true) and inside restartComponent(kLatencyChanged).
uint32 PLUGIN_API Component::getLatencySamples() { return latencyToReport(); }

tresult PLUGIN_API Component::setupProcessing(ProcessSetup& setup) {
  if (setup.symbolicSampleSize != kSample32) return kResultFalse;
  if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0) return kInvalidArgument;
  sampleRate_ = setup.sampleRate;  // kept when refused, so that setActive refuses it too
  if (!plugin_->acceptsSampleRate(sampleRate_)) return kResultFalse;
  maxBlock_ = setup.maxSamplesPerBlock;
  if (const auto* render = static_cast<const clap_plugin_render*>(clapExtension(CLAP_EXT_RENDER)))
    render->set(clap(), setup.processMode == kOffline ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME);
  return kResultOk;
}

// Hosts call this on either thread; the plug-in's reset is safe on both.
tresult PLUGIN_API Component::setProcessing(TBool state) {
  if (state) clap()->reset(clap());
  return kResultOk;
}

tresult PLUGIN_API Component::process(ProcessData& data) {
  if (data.symbolicSampleSize != kSample32) return kResultFalse;
  if (data.numSamples < 0) return kInvalidArgument;
  points_.collect(data.inputParameterChanges, plugin_->params);

  clap_audio_buffer input{};
  clap_audio_buffer output{};
  clap_event_transport transport{};
  if (data.processContext) transport = transportOf(*data.processContext);

  clap_process record{};
  record.steady_time = -1;
  record.frames_count = static_cast<uint32_t>(data.numSamples);
  record.transport = data.processContext ? &transport : nullptr;
  record.audio_inputs = &input;
  record.audio_outputs = &output;
  record.audio_inputs_count = portOf(data.inputs, data.numInputs, input);
  record.audio_outputs_count = portOf(data.outputs, data.numOutputs, output);
  record.in_events = points_.events();
  record.out_events = nullptr;  // editor changes reach the host through performEdit
  clap()->process(clap(), &record);
  if (record.audio_outputs_count > 0)
    data.outputs[0].silenceFlags = silentChannels(data.outputs[0], data.numSamples);
  return kResultOk;
}

uint32 PLUGIN_API Component::getTailSamples() { return kNoTail; }

}  // namespace kit::vst3
