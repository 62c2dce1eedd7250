// The VST3 audio processor: bus arrangements, set-up and the process call, which hands
// one CLAP process record to the plug-in's frame. Audio thread for process and
// setProcessing; no allocation, lock or wait there.
#include <clap/ext/audio-ports-config.h>
#include <clap/ext/render.h>
#include <clap/ext/tail.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/vst3/Component.h"
#include "kit/vst3/Transport.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The first bus of a side as a CLAP port (float or 64-bit samples, which the frame takes
// both); none when the host gives no bus.
uint32_t portOf(const AudioBusBuffers* buses, int32 count, bool wide, clap_audio_buffer& port) {
  if (!buses || count < 1) return 0;
  port = {};
  if (wide)
    port.data64 = buses[0].channelBuffers64;
  else
    port.data32 = buses[0].channelBuffers32;
  port.channel_count = buses[0].numChannels > 0 ? static_cast<uint32_t>(buses[0].numChannels) : 0;
  return 1;
}

template <class Sample>
uint64 silentChannelsOf(Sample* const* channels, int32 count, int32 frames) {
  uint64 flags = 0;
  for (int32 c = 0; c < count && c < 64; ++c) {
    const Sample* samples = channels[c];
    if (!samples) continue;
    int32 i = 0;
    while (i < frames && samples[i] == Sample{0}) ++i;
    if (i == frames) flags |= uint64{1} << c;
  }
  return flags;
}

// One bit per channel of the bus whose samples are all exactly zero, so that hosts can
// skip work on silence; no bit for a channel that holds anything else.
uint64 silentChannels(const AudioBusBuffers& bus, int32 frames, bool wide) {
  if (!bus.channelBuffers32 || frames <= 0) return 0;
  return wide ? silentChannelsOf(bus.channelBuffers64, bus.numChannels, frames)
              : silentChannelsOf(bus.channelBuffers32, bus.numChannels, frames);
}

uint64 allChannels(int32 count) {
  return count <= 0 ? 0 : count >= 64 ? ~uint64{0} : (uint64{1} << count) - 1;
}

uint32_t channelsIn(SpeakerArrangement arrangement) {
  return arrangement == SpeakerArr::kMono ? 1 : arrangement == SpeakerArr::kStereo ? 2 : 0;
}

// The last point of the queue for id in this call, if the host sent one.
struct LastPoint {
  bool found = false;
  int32 offset = 0;
  ParamValue value = 0.0;
};

LastPoint lastPoint(IParameterChanges* changes, ParamID id) {
  LastPoint point;
  if (!changes) return point;
  const int32 queues = changes->getParameterCount();
  for (int32 q = 0; q < queues; ++q) {
    IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue || queue->getParameterId() != id) continue;
    const int32 points = queue->getPointCount();
    int32 offset = 0;
    ParamValue value = 0.0;
    if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk && std::isfinite(value))
      point = {true, offset < 0 ? 0 : offset, value};
  }
  return point;
}

}  // namespace

// Mono, mono to stereo and stereo, as the plug-in's "clap.audio-ports-config" offers
// them, chosen there while inactive; anything else leaves the buses as they were.
tresult PLUGIN_API Component::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs) || numIns < 0 || numOuts < 0)
    return kInvalidArgument;
  if (numIns != 1 || numOuts != 1 || active_) return kResultFalse;
  const std::optional<PortLayout> layout = layoutWith(channelsIn(inputs[0]), channelsIn(outputs[0]));
  if (!layout) return kResultFalse;
  if (*layout == layout_) return kResultOk;
  const auto* configs =
      static_cast<const clap_plugin_audio_ports_config*>(clapExtension(CLAP_EXT_AUDIO_PORTS_CONFIG));
  if (!configs) return kResultFalse;
  const PortChannels wanted = channelsOf(*layout);
  const uint32_t count = configs->count(clap());
  for (uint32_t i = 0; i < count; ++i) {
    clap_audio_ports_config config{};
    if (!configs->get(clap(), i, &config) || !config.has_main_input || !config.has_main_output ||
        config.main_input_channel_count != wanted.in || config.main_output_channel_count != wanted.out)
      continue;
    if (!configs->select(clap(), config.id)) return kResultFalse;
    layout_ = *layout;
    return kResultOk;
  }
  return kResultFalse;
}

tresult PLUGIN_API Component::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  if (index != 0 || (dir != kInput && dir != kOutput)) return kInvalidArgument;
  const PortChannels channels = channelsOf(layout_);
  arr = (dir == kInput ? channels.in : channels.out) == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
  return kResultOk;
}

// 64-bit samples are converted to the plug-in's float at the edges, by its frame.
tresult PLUGIN_API Component::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

// Hosts ask before setActive(true) and inside restartComponent(kLatencyChanged).
uint32 PLUGIN_API Component::getLatencySamples() { return latencyToReport(); }

tresult PLUGIN_API Component::setupProcessing(ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) return kResultFalse;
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
  if (state) {
    clap()->reset(clap());
    bypassLine_.reset();
  }
  return kResultOk;
}

tresult PLUGIN_API Component::process(ProcessData& data) {
  if (canProcessSampleSize(data.symbolicSampleSize) != kResultTrue) return kResultFalse;
  if (data.numSamples < 0) return kInvalidArgument;
  const bool wide = data.symbolicSampleSize == kSample64;
  const auto frames = static_cast<uint32_t>(data.numSamples);
  points_.collect(data.inputParameterChanges, plugin_->params);
  // The face's own parameters: bypass from its last point on, a program for the main thread.
  const bool bypassBefore = bypass_;
  const LastPoint bypassPoint = lastPoint(data.inputParameterChanges, bypassId);
  if (bypassPoint.found) bypass_ = bypassPoint.value > 0.5;
  const bool bypassAfter = bypass_;
  if (const LastPoint program = lastPoint(data.inputParameterChanges, programId); program.found)
    pendingProgram_ = static_cast<int32>(
        std::lround(std::clamp(program.value, 0.0, 1.0) * std::max(programCount_.load() - 1, 0)));
  // The input as it came in, for bypass; hosts may hand the same buffers for output.
  const bool haveBuses = data.inputs && data.numInputs > 0 && data.outputs && data.numOutputs > 0 &&
                         data.inputs[0].channelBuffers32 && data.outputs[0].channelBuffers32;
  const bool bypassing =
      haveBuses && bypassLine_.keep(reinterpret_cast<void* const*>(data.inputs[0].channelBuffers32),
                                    static_cast<uint32_t>(std::max(data.inputs[0].numChannels, 0)), frames,
                                    wide, !bypassLine_.idle() || bypassAfter);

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
  record.audio_inputs_count = portOf(data.inputs, data.numInputs, wide, input);
  record.audio_outputs_count = portOf(data.outputs, data.numOutputs, wide, output);
  record.in_events = points_.events();
  record.out_events = nullptr;  // editor changes reach the host through performEdit
  const clap_process_status status = clap()->process(clap(), &record);
  const bool quiet = status == CLAP_PROCESS_SLEEP && bypassLine_.idle() && !bypassAfter;
  if (bypassing)
    bypassLine_.mix(reinterpret_cast<void* const*>(data.outputs[0].channelBuffers32),
                    static_cast<uint32_t>(std::max(data.outputs[0].numChannels, 0)), frames, wide,
                    bypassBefore, bypassAfter,
                    bypassPoint.found ? static_cast<uint32_t>(bypassPoint.offset) : frames);
  // Asleep, the frame wrote zeros: no need to look at them again.
  if (record.audio_outputs_count > 0)
    data.outputs[0].silenceFlags = quiet ? allChannels(data.outputs[0].numChannels)
                                         : silentChannels(data.outputs[0], data.numSamples, wide);
  return kResultOk;
}

// Samples until silence in gives silence out, as "clap.tail" says; a plug-in that does not
// say rings for ever.
uint32 PLUGIN_API Component::getTailSamples() {
  const auto* tail = static_cast<const clap_plugin_tail*>(clapExtension(CLAP_EXT_TAIL));
  if (!tail) return kInfiniteTail;
  const uint32_t samples = tail->get(clap());
  return samples == 0xFFFFFFFFu ? kInfiniteTail : samples;
}

}  // namespace kit::vst3
