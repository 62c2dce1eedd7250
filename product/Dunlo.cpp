#include "product/Dunlo.h"

#include <algorithm>
#include <cmath>

#include "product/FactoryPresets.h"

namespace qor {

namespace {

constexpr const char* features[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION,
                                    CLAP_PLUGIN_FEATURE_STEREO, nullptr};

using kit::glyph::Op;
// A loudspeaker with two sound waves, in the unit square.
constexpr kit::glyph::Command icon[] = {
    {Op::move, 0.08f, 0.37f},
    {Op::line, 0.22f, 0.37f},
    {Op::line, 0.42f, 0.14f},
    {Op::line, 0.42f, 0.86f},
    {Op::line, 0.22f, 0.63f},
    {Op::line, 0.08f, 0.63f},
    {Op::line, 0.08f, 0.37f},
    {Op::move, 0.58f, 0.32f},
    {Op::quad, 0.58f, 0.68f, 0.70f, 0.50f},
    {Op::move, 0.73f, 0.16f},
    {Op::quad, 0.73f, 0.84f, 0.96f, 0.50f},
};

constexpr std::string_view longDescription =
    "Makes bass audible on phones and laptops: harmonics of the lows that small speakers can play. "
    "Turn on Small Speaker, raise Amount until the bass comes through.";

}  // namespace

const clap_plugin_descriptor Dunlo::descriptor = {
    CLAP_VERSION_INIT,
    "audio.oskel.dunlo",
    "Dunlo",
    "Oskel",
    "https://oskel.audio/dunlo",
    "",
    "",
    "1.0.0",
    "Makes bass audible on small speakers",
    features,
};

Dunlo::Dunlo(const clap_host* hostRecord) : kit::Plugin(hostRecord, &descriptor, dunloParams()) {
  kit::Plugin::theme = &qor::dunloTheme;
  kit::Plugin::icon = qor::icon;
  kind = kit::PluginKind::effect;
}

Dunlo::~Dunlo() = default;

// HQ's delay, and in HQ Clip Guard's true-peak stage's (both latched at prepare: a change
// asks the host for a restart).
uint32_t Dunlo::latency() const {
  if (params.value(hq) <= 0.5) return 0;
  return SignalPath::hqLatency + (params.value(clipGuard) > 0.5 ? SignalPath::truePeakLatency : 0);
}

// After loud input at the lowest Frequency, the slowest filters bring the output to exact
// zeros (flush-to-zero on) within 2.14 s at every rate and setting; HQ's delays add to it.
uint32_t Dunlo::tail() const {
  constexpr double ringOutSeconds = 2.5;
  return static_cast<uint32_t>(std::ceil(ringOutSeconds * sampleRate)) + SignalPath::hqLatency +
         SignalPath::truePeakLatency;
}

std::string_view Dunlo::description() const { return longDescription; }

std::span<const kit::FactoryPreset> Dunlo::factoryPresets() const { return dunloFactoryPresets(); }
std::span<const kit::FactoryPreset> Dunlo::factoryPresetList() { return dunloFactoryPresets(); }

// ---------------- the signal path (product/dsp)
// The engine gets the rate, every parameter's plain value and the buffers, and hands its
// analysis feeds back per chunk, which go into the histories. A host's value reaches the
// engine in a pull: its event only stores the value (Plugin::processFrame ->
// applyParamEvent -> ParamSet::set), and each sub-block reads them all at once:
// Plugin::processFrame -> Dunlo::process, reading currentValues() -> SignalPath::processStereo
// -> SseBuild::process (or Avx2Build's) -> StereoEngine::processFrames ->
// Targets::fromValues, the smoothers' targets. The editor reads the same stored values
// (Knob::draw -> Plugin::paramValue).

// Each value straight from its slot (the ids equal the table indices, DunloParams.cpp),
// with the host's modulation added.
ParamValues Dunlo::currentValues() const {
  ParamValues c;
  for (uint32_t id = 0; id < paramCount; ++id) c.*paramField[id] = params.modulated(id);
  return c;
}

// Main thread, instance inactive: designs for the rate and latches HQ. The histories
// keep their samples and counters; only their rate changes.
void Dunlo::prepare(double rate) {
  inputHistory.sampleRate = rate;
  harmonicsHistory.sampleRate = rate;
  outputHistory.sampleRate = rate;
  engine.prepare(rate, currentValues());
}

// Audio thread: every state back to a fresh activation's; the histories are kept.
void Dunlo::reset() { engine.reset(currentValues()); }

namespace {

float blockPeak(const float* const channels[2], uint32_t frames) {
  float peak = 0.0f;
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(channels[c][i]));  // NaN: skipped
  return peak;
}

// The editor swaps the peak for 0 when it takes it; a block that lands between its
// read and its swap only shows once more.
void raisePeak(std::atomic<float>& held, float peak) {
  if (peak > held.load(std::memory_order_relaxed)) held.store(peak, std::memory_order_relaxed);
}

}  // namespace

// Audio thread, once per sub-block of the processing frame. The meters get a peak per
// block and the output's mono history; the input is read before out (which may be it)
// is written.
void Dunlo::process(const kit::ProcessBlock& block) {
  raisePeak(inputPeak, blockPeak(block.in, block.frames));
  engine.processStereo(block.in, block.out, block.frames, currentValues(), &feed);
  raisePeak(outputPeak, blockPeak(block.out, block.frames));
  float mono[SignalPath::chunkFrames];
  for (uint32_t start = 0; start < block.frames; start += SignalPath::chunkFrames) {
    const uint32_t n = std::min(block.frames - start, SignalPath::chunkFrames);
    for (uint32_t i = 0; i < n; ++i) mono[i] = (block.out[0][start + i] + block.out[1][start + i]) * 0.5f;
    outputHistory.write(mono, n);
  }
}

}  // namespace qor
